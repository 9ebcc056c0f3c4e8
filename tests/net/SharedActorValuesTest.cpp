// The server finds what changed by comparing some values in memory and serialising the others: after every change
// the kept bytes must be what serialising the actor afresh gives, and the bits exactly the values that differ.
#include "NetTestFixture.h"

#include "engine/net/ReplicationLayouts.h"
#include "engine/net/SharedActorValues.h"

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/object/PropertyType.h"

#include <functional>

namespace
{
class FSharedActorValuesTest : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		Actor = SpawnOnHost();
		Friend = SpawnOnHost();
		Stranger = SpawnOnHost();
		Layouts.emplace(Host->GetLog());
		Plan.emplace(Layouts->Get(*Actor), *Actor);
		Values.Plan = &*Plan;
	}

	FPropertyBits BitOf(const char* Name) const
	{
		const FReplicationLayout& Layout = *Plan->Layout;
		for (uint32 Index = 0; Index < Layout.size(); ++Index)
		{
			if (Layout[Index]->GetFName() == FName(Name))
			{
				return PropertyBit(Index);
			}
		}
		ADD_FAILURE() << Name << " is not replicated";
		return 0;
	}

	FPropertyBits Update()
	{
		const FNetObjectMap& Map = DriverOf(*Host)->GetObjectMap();
		return Values.Update(*Actor, Map, Map.GetReferenceEpoch(), Scratch);
	}

	// What the values are when serialised whole.
	void ExpectFreshSerialisation(const char* Step) const
	{
		for (uint32 Index = 0; Index < Plan->Layout->size(); ++Index)
		{
			const FProperty& Property = *(*Plan->Layout)[Index];
			FNetWriter Fresh;
			Property.GetType()->NetSerialize(Fresh, Property.GetValuePtr(Actor), DriverOf(*Host)->GetObjectMap());
			const std::span<const uint8> Kept = Values.ValueBytes(Index);
			EXPECT_EQ(std::vector<uint8>(Kept.begin(), Kept.end()), Fresh.GetData())
				<< Step << ": " << Property.GetFName().ToString().ToStdString();
		}
	}

	ANetTestActor* Actor = nullptr;
	ANetTestActor* Friend = nullptr;
	ANetTestActor* Stranger = nullptr;
	std::optional<FReplicationLayouts> Layouts;
	std::optional<FChangeCheckPlan> Plan;
	FSharedActorValues Values;
	FSharedActorValues::FScratch Scratch;
};

TEST_F(FSharedActorValuesTest, EachChangeIsFoundAndTheKeptBytesAreAFreshSerialisation)
{
	const FPropertyBits Every =
		BitOf("Owner") | BitOf("Value") | BitOf("Label") | BitOf("Numbers") | BitOf("Other") | BitOf("Target");
	EXPECT_EQ(Update(), Every) << "the first time, every value is new";
	ExpectFreshSerialisation("the first time");

	struct FCase
	{
		const char* What;
		std::function<void()> Change;
		FPropertyBits Expected;
	};
	const std::vector<FCase> Cases = {
		{"nothing", [] {}, 0},
		{"a float", [&] { Actor->Value = 2.5f; }, BitOf("Value")},
		{"a float set to what it was", [&] { Actor->Value = 2.5f; }, 0},
		{"a string that grows", [&] { Actor->Label = "a longer label"; }, BitOf("Label")},
		{"a string of the same length", [&] { Actor->Label = "a longer lab3l"; }, BitOf("Label")},
		{"a string set to what it was", [&] { Actor->Label = "a longer lab3l"; }, 0},
		{"a float and a string that shrinks",
			[&] {
				Actor->Value = -1.0f;
				Actor->Label = "s";
			},
			BitOf("Value") | BitOf("Label")},
		{"an array",
			[&] {
				Actor->Numbers = {1, 2, 3};
			},
			BitOf("Numbers")},
		{"an array that grows", [&] { Actor->Numbers.Add(4); }, BitOf("Numbers")},
		{"an array that shrinks",
			[&] {
				Actor->Numbers = {1, 2};
			},
			BitOf("Numbers")},
		{"an element of an array", [&] { Actor->Numbers[1] = 7; }, BitOf("Numbers")},
		{"an array set to what it was",
			[&] {
				Actor->Numbers = {1, 7};
			},
			0},
		{"a reference", [&] { Actor->Other = Friend; }, BitOf("Other")},
		{"a reference to a component", [&] { Actor->Target = Friend->Root; }, BitOf("Target")},
		{"a reference to another actor", [&] { Actor->Other = Stranger; }, BitOf("Other")},
		{"a reference back to the first", [&] { Actor->Other = Friend; }, BitOf("Other")},
		// Compared in one stretch with the references on either side of it.
		{"a value between two others that does not replicate", [&] { ++Actor->LocalCount; }, 0},
		{"that value and a reference beside it",
			[&] {
				++Actor->LocalCount;
				Actor->Target = nullptr;
			},
			BitOf("Target")},
		{"that value alone again", [&] { ++Actor->LocalCount; }, 0},
		{"the reference beside it back", [&] { Actor->Target = Friend->Root; }, BitOf("Target")},
		// Every reference is checked whole then: none has changed.
		{"an actor it does not reference is destroyed", [&] { Host->GetWorld()->DestroyActor(Stranger); }, 0},
		// The pointers stay until the frame's collection; what they send is already no actor.
		{"the referenced actor is destroyed", [&] { Host->GetWorld()->DestroyActor(Friend); },
			BitOf("Other") | BitOf("Target")},
	};
	for (const FCase& Case : Cases)
	{
		Case.Change();
		EXPECT_EQ(Update(), Case.Expected) << Case.What;
		ExpectFreshSerialisation(Case.What);
	}
}
// A value of these kinds is kept only as its bits, which are sent as they stand: they must be its wire bytes.
template <class T>
void ExpectBitsAreWireBytes(const T& Value, const FNetObjectMap& Map)
{
	FNetWriter Wire;
	PropertyTypeOf<T>()->NetSerialize(Wire, &Value, Map);
	const auto* Bits = reinterpret_cast<const uint8*>(&Value);
	EXPECT_EQ(Wire.GetData(), std::vector<uint8>(Bits, Bits + sizeof(T))) << PropertyTypeOf<T>()->TypeName;
}

TEST(FSharedActorValuesBits, ValuesKeptAsTheirBitsSendThoseBits)
{
	const FNetObjectMap Map(true);
	ExpectBitsAreWireBytes(true, Map);
	ExpectBitsAreWireBytes(uint8{0xA5}, Map);
	ExpectBitsAreWireBytes(int32{-123456789}, Map);
	ExpectBitsAreWireBytes(uint32{0xDEADBEEF}, Map);
	ExpectBitsAreWireBytes(-0.375f, Map);
	ExpectBitsAreWireBytes(FColor(1, 2, 3, 4), Map);
	ExpectBitsAreWireBytes(FVector(1.5f, -2.0f, 3.25f), Map);
	ExpectBitsAreWireBytes(FRotator(10.0f, -20.0f, 30.0f), Map);
	ExpectBitsAreWireBytes(FQuat(0.1f, 0.2f, 0.3f, 0.9f), Map);
}
} // namespace
