/*
 * Creates localized texts and parses them from their literal form. The factories all end in
 * AsLocalizable, which allocates the shared record. The parser passes one position through its
 * helpers, each skipping leading whitespace and moving past what it accepts, so the first mismatch
 * ends the chain.
 */
#include "engine/core/Text.h"

namespace
{
// The getters return references, so a text without a record needs a string that outlives the call.
const FString EmptyString;

// Reads one double-quoted argument with backslash escapes, starting at Pos; advances Pos past it.
bool ReadQuoted(const std::string& S, size_t& Pos, FString& Out)
{
	while (Pos < S.size() && std::isspace(static_cast<unsigned char>(S[Pos])))
	{
		++Pos;
	}
	if (Pos >= S.size() || S[Pos] != '"')
	{
		return false;
	}
	std::string Value;
	for (++Pos; Pos < S.size(); ++Pos)
	{
		const char C = S[Pos];
		if (C == '\\' && Pos + 1 < S.size())
		{
			// The escaped character is taken as it stands: \" gives a quote, but \n gives the
			// letter n.
			Value += S[++Pos];
		}
		else if (C == '"')
		{
			++Pos;
			Out = FString(std::move(Value));
			return true;
		}
		else
		{
			Value += C;
		}
	}
	// The closing quote never came; Out is left as it was.
	return false;
}

bool Expect(const std::string& S, size_t& Pos, char C)
{
	while (Pos < S.size() && std::isspace(static_cast<unsigned char>(S[Pos])))
	{
		++Pos;
	}
	if (Pos < S.size() && S[Pos] == C)
	{
		++Pos;
		return true;
	}
	return false;
}
}

FText FText::FromString(const FString& Source)
{
	// Each call makes its own record, so two texts from the same source compare equal but are not
	// identical.
	return AsLocalizable(FString(), FString(), Source);
}

FText FText::AsLocalizable(const FString& Namespace, const FString& Key, const FString& Source)
{
	FText Out;
	Out.Data = std::make_shared<const FTextData>(FTextData{Namespace, Key, Source});
	return Out;
}

std::optional<FText> FText::FromTextLiteral(const FString& Literal)
{
	const std::string& S = Literal.ToStdString();
	const std::string Marker = "NSLOCTEXT";
	size_t Pos = S.find_first_not_of(" \t\r\n");
	if (Pos == std::string::npos || S.compare(Pos, Marker.size(), Marker) != 0)
	{
		return std::nullopt;
	}
	Pos += Marker.size();
	FString Namespace, Key, Source;
	if (!Expect(S, Pos, '(') || !ReadQuoted(S, Pos, Namespace) || !Expect(S, Pos, ',') || !ReadQuoted(S, Pos, Key) ||
		!Expect(S, Pos, ',') || !ReadQuoted(S, Pos, Source) || !Expect(S, Pos, ')'))
	{
		return std::nullopt;
	}
	return AsLocalizable(Namespace, Key, Source);
}

const FString& FText::ToString() const
{
	return Data ? Data->Source : EmptyString;
}

const FString& FText::GetNamespace() const
{
	return Data ? Data->Namespace : EmptyString;
}

const FString& FText::GetKey() const
{
	return Data ? Data->Key : EmptyString;
}
