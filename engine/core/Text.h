#pragma once

#include "engine/core/String.h"

#include <memory>
#include <optional>

// Localized text: a namespace, a key and a source string. Copies share one immutable text record,
// so two copies of the same text are identical, not merely equal.
class FText
{
public:
	FText() = default;

	static FText FromString(const FString& Source);
	static FText AsLocalizable(const FString& Namespace, const FString& Key, const FString& Source);
	// Reads a text literal of the form NSLOCTEXT("Namespace", "Key", "Source"); nothing when the literal is malformed.
	static std::optional<FText> FromTextLiteral(const FString& Literal);

	const FString& ToString() const;
	const FString& GetNamespace() const;
	const FString& GetKey() const;
	bool IsEmpty() const { return ToString().IsEmpty(); }
	bool EqualTo(const FText& Other) const { return ToString() == Other.ToString(); }
	bool IdenticalTo(const FText& Other) const { return Data == Other.Data; }
	// The same text: shared, or with the same namespace, key and source.
	friend bool operator==(const FText& A, const FText& B)
	{
		return A.IdenticalTo(B) ||
			(A.ToString() == B.ToString() && A.GetNamespace() == B.GetNamespace() && A.GetKey() == B.GetKey());
	}

	friend std::ostream& operator<<(std::ostream& Out, const FText& T) { return Out << T.ToString(); }

private:
	struct FTextData
	{
		FString Namespace;
		FString Key;
		FString Source;
	};
	std::shared_ptr<const FTextData> Data;
};

#define NSLOCTEXT(Namespace, Key, Source) FText::AsLocalizable(Namespace, Key, Source)
