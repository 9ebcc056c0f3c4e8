#pragma once

#include "engine/core/String.h"

#include <functional>

// An interned name: compares and copies as one integer.
// The pool behind it only ever grows and maps a text to the same index for every machine of the process, so it
// carries no per-machine state; adding to it takes a lock because tests may run machines on several threads, while
// reading a name's text takes none.
enum EFindName
{
	// Only a name the pool holds already; any other text gives None.
	FNAME_Find,
	FNAME_Add,
};

class FName
{
public:
	FName() = default;
	FName(const char* Text);
	FName(const FString& Text) : FName(*Text) {}
	FName(const char* Text, EFindName FindType);

	bool IsNone() const { return Index == 0; }
	// The interned text, which lives as long as the process.
	const FString& ToString() const;
	uint32 GetIndex() const { return Index; }

	friend bool operator==(FName A, FName B) { return A.Index == B.Index; }
	friend bool operator<(FName A, FName B) { return A.Index < B.Index; }
	friend std::ostream& operator<<(std::ostream& Out, FName N) { return Out << N.ToString(); }

private:
	uint32 Index = 0;
};

inline const FName NAME_None;

template <>
struct std::hash<FName>
{
	size_t operator()(FName N) const noexcept { return N.GetIndex(); }
};
