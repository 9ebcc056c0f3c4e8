/*
 * Scans JSON text byte by byte, counting brackets left open outside strings, and stops at the
 * first one that goes past the limit.
 */
#include "engine/files/JsonNesting.h"

size_t FindExcessiveNesting(std::string_view Text, int32 MaxDepth)
{
	int32 Depth = 0;
	bool bInString = false;
	bool bEscaped = false;
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char C = Text[Index];
		if (bInString)
		{
			// The byte after a backslash is passed over, so an escaped quote does not end the
			// string.
			if (bEscaped)
			{
				bEscaped = false;
			}
			else if (C == '\\')
			{
				bEscaped = true;
			}
			else if (C == '"')
			{
				bInString = false;
			}
			continue;
		}
		if (C == '"')
		{
			bInString = true;
		}
		else if (C == '[' || C == '{')
		{
			if (++Depth > MaxDepth)
			{
				return Index;
			}
		}
		else if ((C == ']' || C == '}') && Depth > 0)
		{
			// Unbalanced closers are the parser's to report; they never deepen the recursion.
			--Depth;
		}
	}
	return std::string_view::npos;
}
