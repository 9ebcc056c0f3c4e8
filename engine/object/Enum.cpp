/*
 * Turns a comma-separated enumerator list into qualified names whose array positions are the
 * enumerator values, so value lookups index the array and name lookups search it.
 */
#include "engine/object/Enum.h"

#include "engine/object/TypeRegistry.h"

#include <cctype>

UEnum::UEnum(FName InName, FString InPackage, const char* CommaSeparatedEnumerators)
	: Name(InName)
	, PackageName(std::move(InPackage))
{
	const std::string Prefix = InName.ToString().ToStdString() + "::";
	std::string Current;
	const auto Flush = [&] {
		// Empty pieces are skipped, so a trailing comma adds no name and shifts no position.
		if (!Current.empty())
		{
			Names.Add(FName((Prefix + Current).c_str()));
			Current.clear();
		}
	};
	for (const char* C = CommaSeparatedEnumerators; *C; ++C)
	{
		if (*C == ',')
		{
			Flush();
		}
		else if (!std::isspace(static_cast<unsigned char>(*C)))
		{
			Current += *C;
		}
	}
	// The last enumerator usually has no comma after it.
	Flush();
}

FName UEnum::GetNameByValue(int64 Value) const
{
	return IsValidEnumValue(Value) ? Names[static_cast<int32>(Value)] : NAME_None;
}

int64 UEnum::GetValueByName(FName QualifiedName) const
{
	return Names.Find(QualifiedName);
}

bool IsValidEnumValue(UEnum* Enum, int64 Value)
{
	return Enum && Enum->IsValidEnumValue(Value);
}

void RegisterEnum(UEnum* Enum)
{
	FTypeRegistry::Get().AddEnum(Enum);
}
