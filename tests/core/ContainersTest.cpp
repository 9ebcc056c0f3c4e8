/*
 * Fixes the behaviour that callers of the basic containers, names, texts and strings rely on.
 * Return values matter as much as contents: adding gives an index, removing gives a count, and a
 * failed search gives INDEX_NONE or null. Maps must keep the order of first insertion at small and
 * large sizes, and a name's text must keep its address while other names are added.
 */
#include "engine/core/Array.h"
#include "engine/core/Map.h"
#include "engine/core/Name.h"
#include "engine/core/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

TEST(TArray, AddAppendsEvenWhenPresentAndAddUniqueDoesNot)
{
	TArray<int32> A{1, 2};
	EXPECT_EQ(A.Add(1), 2);
	// AddUnique returns the index of the element already there, here 1, and appends only when the
	// search fails, as for 7 at index 3.
	EXPECT_EQ(A.AddUnique(2), 1);
	EXPECT_EQ(A.AddUnique(7), 3);
	EXPECT_EQ(A, (TArray<int32>{1, 2, 1, 7}));
}

TEST(TArray, RemoveTakesOutEveryOccurrenceAndKeepsTheOrder)
{
	TArray<int32> A{3, 1, 3, 2, 3};
	EXPECT_EQ(A.Remove(3), 3);
	EXPECT_EQ(A, (TArray<int32>{1, 2}));
	EXPECT_EQ(A.Remove(9), 0);
	A.RemoveAt(0);
	EXPECT_EQ(A, (TArray<int32>{2}));
}

TEST(TArray, FindContainsAndValidIndices)
{
	const TArray<FName> A{FName("a"), FName("b"), FName("a")};
	EXPECT_EQ(A.Find(FName("a")), 0);
	EXPECT_EQ(A.Find(FName("z")), INDEX_NONE);
	EXPECT_TRUE(A.Contains(FName("b")));
	EXPECT_TRUE(A.IsValidIndex(2));
	EXPECT_FALSE(A.IsValidIndex(3));
	EXPECT_FALSE(A.IsValidIndex(-1));
	EXPECT_EQ(A.Num(), 3);
}

TEST(TMap, IteratesInTheOrderKeysWereFirstAdded)
{
	TMap<int32, FString> M;
	M.Add(5, "five");
	M.Add(1, "one");
	M.Add(3, "three");
	M.Add(1, "uno"); // a new value keeps the key's place
	std::vector<int32> Keys;
	for (const auto& Pair : M)
	{
		Keys.push_back(Pair.Key);
	}
	EXPECT_EQ(Keys, (std::vector<int32>{5, 1, 3}));
	EXPECT_EQ(*M.Find(1), "uno");
	EXPECT_EQ(M.Find(2), nullptr);
	EXPECT_EQ(M.Remove(5), 1);
	EXPECT_EQ(M.Num(), 2);
}

TEST(TMap, LargeMapsKeepTheirOrderAcrossAddsOverwritesAndRemovals)
{
	// Keys in a scrambled order, past the size where the map starts to index them.
	TMap<int32, int32> M;
	std::vector<int32> Expected;
	for (int32 Step = 0; Step < 200; ++Step)
	{
		// 37 and 200 share no factor, so the 200 steps visit every key from 0 to 199 once: 0, 37,
		// 74, 111, 148, then 185, 22 and so on.
		const int32 Key = (Step * 37) % 200;
		M.Add(Key, Step);
		Expected.push_back(Key);
	}
	M.Add(74, -1); // a new value keeps the key's place
	// Key 37 came in at step 1, so FindOrAdd returns that stored 1 instead of adding a default.
	EXPECT_EQ(M.FindOrAdd(37), 1);
	// Key 0 is the first entry, 74 the third, and the others lie further in, so positions shift
	// both at the front and in the middle.
	for (const int32 Key : {0, 74, 199, 5, 6, 7, 8, 9, 10})
	{
		EXPECT_EQ(M.Remove(Key), 1);
		EXPECT_EQ(M.Remove(Key), 0);
		Expected.erase(std::find(Expected.begin(), Expected.end(), Key));
	}
	std::vector<int32> Keys;
	for (const auto& Pair : M)
	{
		Keys.push_back(Pair.Key);
		EXPECT_EQ(*M.Find(Pair.Key), Pair.Value);
		EXPECT_EQ(M.FindRef(Pair.Key), Pair.Value);
	}
	EXPECT_EQ(Keys, Expected);
	EXPECT_EQ(M.Find(74), nullptr);
	EXPECT_FALSE(M.Contains(200));
	EXPECT_EQ(M[37], 1);

	// Shrunk back below that size and grown again, every key is still found where it was put.
	while (M.Num() > 3)
	{
		// Taking keys from the back leaves the earliest survivors, 37, 111 and 148. The 20 new
		// keys then bring the count to 23.
		M.Remove(Keys.back());
		Keys.pop_back();
	}
	for (int32 Key = 1000; Key < 1020; ++Key)
	{
		M.FindOrAdd(Key) = Key * 2;
	}
	for (int32 Key = 1000; Key < 1020; ++Key)
	{
		EXPECT_EQ(M.FindRef(Key), Key * 2);
	}
	EXPECT_EQ(M.Num(), 23);
	EXPECT_TRUE(M.Contains(Keys.front()));
	M.Empty();
	EXPECT_FALSE(M.Contains(1000));
	EXPECT_EQ(M.Num(), 0);
}

TEST(FName, InternedAndNoneByDefault)
{
	EXPECT_TRUE(FName().IsNone());
	EXPECT_EQ(FName(), NAME_None);
	EXPECT_EQ(FName(""), NAME_None);
	EXPECT_EQ(FName("Struct1"), FName(FString("Struct1")));
	EXPECT_NE(FName("Struct1"), FName("struct1"));
	EXPECT_EQ(FName("Struct2").ToString(), "Struct2");
	EXPECT_EQ(NAME_None.ToString(), "None");
}

TEST(FName, TextsStayWhereTheyAreWhileThePoolGrows)
{
	const FName First("TextsStayFirst");
	// Keeps the address of the text, not a copy, so that the comparison after the loop notices if
	// the pool moved it.
	const FString* FirstText = &First.ToString();
	// Enough names to fill several of the pool's blocks, added while another thread reads the first one.
	std::vector<FName> Added;
	std::thread Reader([&] {
		for (int32 Read = 0; Read < 20000; ++Read)
		{
			ASSERT_EQ(First.ToString(), "TextsStayFirst");
		}
	});
	for (int32 Index = 0; Index < 20000; ++Index)
	{
		Added.emplace_back(FString("TextsStay") + FString::FromInt(Index));
	}
	// The reader uses First by reference and must be finished before this function returns.
	Reader.join();
	EXPECT_EQ(&First.ToString(), FirstText);
	// Steps of 997 sample 21 names, from index 0 to 19940, spread over the whole range.
	for (int32 Index = 0; Index < 20000; Index += 997)
	{
		EXPECT_EQ(Added[Index].ToString(), FString("TextsStay") + FString::FromInt(Index));
		EXPECT_EQ(FName(FString("TextsStay") + FString::FromInt(Index)), Added[Index]);
	}
}

TEST(FText, CopiesShareTheirDataAndLiteralsAreRead)
{
	const FText Name = NSLOCTEXT("UnitNames", "UnitNames", "Maintenance Craft");
	const FText Copy = Name;
	EXPECT_TRUE(Copy.IdenticalTo(Name));
	// The words are the same, but this text was built separately, and IdenticalTo does not settle
	// for equal words.
	EXPECT_FALSE(FText::FromString("Maintenance Craft").IdenticalTo(Name));
	EXPECT_EQ(Copy.GetNamespace(), "UnitNames");
	EXPECT_EQ(Copy.ToString(), "Maintenance Craft");

	const auto Read = FText::FromTextLiteral(
		"NSLOCTEXT(\"[C4963E53425A3533602108A860B01965]\", \"285885B34D43B7A365ABD58CD232A1E7\", \"Administration\")");
	ASSERT_TRUE(Read.has_value());
	EXPECT_EQ(Read->GetKey(), "285885B34D43B7A365ABD58CD232A1E7");
	EXPECT_EQ(Read->ToString(), "Administration");
	// In turn: nothing at all, a call cut off after its bracket, one argument too few, a different
	// macro name, and a missing closing bracket.
	for (const char* Broken :
		{"", "NSLOCTEXT(", "NSLOCTEXT(\"a\", \"b\")", "LOCTEXT(\"a\", \"b\", \"c\")", "NSLOCTEXT(\"a\", \"b\", \"c\""})
	{
		EXPECT_FALSE(FText::FromTextLiteral(Broken).has_value()) << Broken;
	}
}

TEST(FString, SplitAtTheFirstSeparator)
{
	struct FCase
	{
		const char* Text;
		bool bSplit;
		const char* Left;
		const char* Right;
	};
	// Only the first colon splits, so "1:2:3" gives "1" and "2:3". Without a colon Split returns
	// false and both outputs are still empty.
	for (const FCase& C : {FCase{"3:7", true, "3", "7"}, FCase{":7", true, "", "7"}, FCase{"1:2:3", true, "1", "2:3"},
			 FCase{":", true, "", ""}, FCase{"12", false, "", ""}})
	{
		FString L, R;
		EXPECT_EQ(FString(C.Text).Split(":", &L, &R), C.bSplit) << C.Text;
		EXPECT_EQ(L, C.Left) << C.Text;
		EXPECT_EQ(R, C.Right) << C.Text;
	}
	EXPECT_EQ(FString::Printf("Joining %s", ""), "Joining ");
}

TEST(TArray, HoldsBoolsByReference)
{
	TArray<bool> Flags;
	Flags.Add(false);
	Flags.Add(true);
	Flags.Add(false);
	// Binding a bool& needs a real bool in memory; a container that packs its flags into bits, as
	// std::vector<bool> does, could not offer one.
	bool& First = Flags[0];
	First = true;
	int32 Count = 0;
	for (bool& Flag : Flags)
	{
		Count += Flag ? 1 : 0;
	}
	EXPECT_EQ(Count, 2);
	// The flags are now true, true, false, so the first false sits at index 2 and two elements are
	// removed below.
	EXPECT_EQ(Flags.Find(false), 2);
	EXPECT_EQ(Flags.Remove(true), 2);
	EXPECT_EQ(Flags, (TArray<bool>{false}));
}
