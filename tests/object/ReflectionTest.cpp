/*
 * Describes two small classes to TClassBuilder and then uses them through what was described:
 * properties and functions are looked up, called by name, bound to delegates and followed by
 * garbage collection. A call goes from a name to a UFunction and on to a block of parameters whose
 * types must match. The tests that make objects build their own FMachine, so object counts,
 * generated names and collections start fresh in each. The classes are shared by the process,
 * which is why the builder's error cases describe scratch classes instead. The last test turns to
 * names read from a peer.
 */
#include "engine/actor/Actor.h"
#include "engine/framework/Machine.h"
#include "engine/net/NetObjectMap.h"
#include "engine/object/ClassBuilder.h"
#include "engine/object/Delegate.h"
#include "engine/object/Enum.h"
#include "engine/object/NewObject.h"

#include <gtest/gtest.h>

DECLARE_ENUM(ETestMode, Mode_Default, Mode_Move, Mode_Dock)
IMPLEMENT_ENUM(ETestMode, "/Script/ReflectionTest")

namespace
{
// The two events have no body at this level, only a dispatch by name, so calling them on a plain
// UTestBase changes nothing. Subclasses supply the effect.
class UTestBase : public UObject
{
	DECLARE_CLASS(UTestBase, UObject)
public:
	int32 Count = 0;
	float Speed = 2.0f;
	ETestMode Mode = ETestMode::Mode_Default;
	// Described as a property, which is how a collection finds the entries that point at destroyed
	// objects and nulls them.
	TArray<UTestBase*> Friends;
	// Not described to the builder, so it is absent from the property list the first test expects.
	// The content bodies write it to show which of them ran.
	FString LastEvent;

	void Bump(int32 By) { Count += By; }
	int32 Twice(int32 Value) const { return Value * 2; }
	// Content events: declared here, implemented by content subclasses.
	void ShowInfobox() { ProcessEventByName(FName("ShowInfobox")); }
	// The argument travels as a parameter block, so its type has to stay the one given to
	// Event<bool> in DescribeClass.
	void PlaySound(bool bLive) { ProcessEventByName(FName("PlaySound"), bLive); }
};
IMPLEMENT_CLASS(UTestBase, "/Script/ReflectionTest")

void UTestBase::DescribeClass(TClassBuilder<UTestBase>& Class)
{
	// The order of the Property calls is the order in which GetAllProperties lists them, and a
	// test compares the whole list. Parameter names are passed by hand since a member pointer does
	// not carry them.
	Class.Flags(CLASS_Config)
		.Config("Game")
		.Property("Count", &UTestBase::Count, CPF_Net | CPF_BlueprintReadWrite)
		.Property("Speed", &UTestBase::Speed, CPF_Edit)
		.Property("Mode", &UTestBase::Mode)
		.Property("Friends", &UTestBase::Friends, CPF_Net)
		.Function("Bump", &UTestBase::Bump, FUNC_BlueprintCallable, {"By"})
		.Function("Twice", &UTestBase::Twice, FUNC_None, {"Value"})
		.Event("ShowInfobox")
		.Event<bool>("PlaySound", FUNC_BlueprintCallable, {"bLive"});
}

// Adds no properties of its own, so its property list is exactly what it inherits.
class UTestContent : public UTestBase
{
	DECLARE_CLASS(UTestContent, UTestBase)
public:
	void OnShowInfobox() { LastEvent = "shown"; }
	void OnPlaySound(bool bLive) { LastEvent = bLive ? "live" : "quiet"; }
};
IMPLEMENT_CLASS(UTestContent, "/Game/ReflectionTest")

void UTestContent::DescribeClass(TClassBuilder<UTestContent>& Class)
{
	// Ties an event name declared by the base to a method with another C++ name. The name must
	// exist as an event in a base and the parameters must agree, or the builder reports an error.
	Class.Implements("ShowInfobox", &UTestContent::OnShowInfobox).Implements("PlaySound", &UTestContent::OnPlaySound);
}
}

TEST(Reflection, ClassNamesFlagsAndPropertiesInDeclarationOrder)
{
	UClass* Class = UTestBase::StaticClass();
	// The reflected name drops the leading U that the C++ name keeps. Lookups use the short form,
	// either beside its package or joined to it with a dot.
	EXPECT_EQ(Class->GetName(), "TestBase");
	EXPECT_EQ(Class->GetCppName(), "UTestBase");
	EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Config));
	EXPECT_EQ(Class->GetConfigName(), FName("Game"));
	EXPECT_EQ(FTypeRegistry::Get().FindClass("/Script/ReflectionTest", "TestBase"), Class);
	EXPECT_EQ(FTypeRegistry::Get().FindClassByPath("/Game/ReflectionTest.TestContent"), UTestContent::StaticClass());

	std::vector<FString> Names;
	// Asked of the subclass, so this also checks that inherited properties are included.
	for (const FProperty* P : UTestContent::StaticClass()->GetAllProperties())
	{
		Names.push_back(P->GetFName().ToString());
	}
	EXPECT_EQ(Names, (std::vector<FString>{"Count", "Speed", "Mode", "Friends"}));
	EXPECT_TRUE(Class->FindPropertyByName(FName("Count"))->HasAnyFlags(CPF_Net));
	EXPECT_EQ(Class->FindPropertyByName(FName("Friends"))->GetKind(), EPropertyKind::Array);
}

TEST(Reflection, AClassIsAChildOfItsBasesOnly)
{
	struct FCase
	{
		const UClass* Class;
		const UClass* Base;
		bool bChild;
	};
	const FCase Cases[] = {
		{UTestContent::StaticClass(), UTestContent::StaticClass(), true},
		{UTestContent::StaticClass(), UTestBase::StaticClass(), true},
		{UTestContent::StaticClass(), UObject::StaticClass(), true},
		{UObject::StaticClass(), UObject::StaticClass(), true},
		{UTestBase::StaticClass(), UTestContent::StaticClass(), false},
		{UObject::StaticClass(), UTestBase::StaticClass(), false},
		// A base at the same depth on another branch.
		{UTestContent::StaticClass(), AActor::StaticClass(), false},
		{UTestContent::StaticClass(), nullptr, false},
	};
	for (const FCase& Case : Cases)
	{
		// Base is null in the last case: IsChildOf has to answer false for it, and the message
		// needs its own check before it asks for a name.
		EXPECT_EQ(Case.Class->IsChildOf(Case.Base), Case.bChild)
			<< *Case.Class->GetName() << " of " << (Case.Base ? *Case.Base->GetName() : "null");
	}
}

TEST(Reflection, EnumeratorsAreQualifiedByTheirEnumeration)
{
	UEnum* Enum = StaticEnum<ETestMode>();
	// Values count up from 0, so Mode_Move is 1, Mode_Dock is 2, and 3 is the first value past the
	// end.
	EXPECT_EQ(Enum->NumEnums(), 3);
	EXPECT_EQ(Enum->GetNameByValue(1), FName("ETestMode::Mode_Move"));
	EXPECT_EQ(Enum->GetValueByName(FName("ETestMode::Mode_Dock")), 2);
	EXPECT_FALSE(Enum->IsValidEnumValue(3));
}

TEST(Reflection, FunctionsAreCalledByNameWithAParameterBlock)
{
	FMachine Machine("test");
	UTestBase* Object = NewObject<UTestBase>(Machine, nullptr);
	ASSERT_NE(Object, nullptr);
	Object->ProcessEventByName(FName("Bump"), 5);
	EXPECT_EQ(Object->Count, 5);

	UFunction* Twice = Object->FindFunction(FName("Twice"));
	// The return value counts as a parameter and comes last, so a function with one argument has
	// two entries.
	ASSERT_EQ(Twice->GetParams().Num(), 2);
	EXPECT_EQ(Twice->GetParams()[0].Name, FName("Value"));
	EXPECT_TRUE(Twice->GetParams()[1].Flags & CPF_ReturnParm);
	// The tuple is laid out as the parameters are: slot 0 holds the argument 21, and slot 1
	// receives the result, 42. ProcessEvent gets only a pointer to it, so the types and their
	// order must be right here.
	std::tuple<int32, int32> Parms{21, 0};
	Object->ProcessEvent(Twice, &Parms);
	EXPECT_EQ(std::get<1>(Parms), 42);

	// Arguments of the wrong type are refused with a log line, never reinterpreted.
	Object->ProcessEventByName(FName("Bump"), 1.5);
	// 1.5 is a double where By is an int32. The count stays at 5 from the earlier call, so the
	// value was not rounded to 1 and added either.
	EXPECT_EQ(Object->Count, 5);
	EXPECT_TRUE(Machine.GetLog().Contains("do not match"));
}

TEST(Reflection, ContentEventsRunTheContentBodyOrNothing)
{
	FMachine Machine("test");
	UTestBase* Native = NewObject<UTestBase>(Machine, nullptr);
	Native->ShowInfobox();
	Native->PlaySound(true);
	EXPECT_EQ(Native->LastEvent, "");
	// An event without a body is still a function that can be found. Only its effect is missing.
	EXPECT_NE(Native->FindFunction(FName("ShowInfobox")), nullptr);

	// The class is passed separately from the pointer type: the object is a UTestContent, and the
	// calls below enter through the base's methods and reach the content bodies by name.
	UTestBase* Content = NewObject<UTestBase>(Machine, nullptr, UTestContent::StaticClass());
	ASSERT_NE(Content, nullptr);
	Content->ShowInfobox();
	EXPECT_EQ(Content->LastEvent, "shown");
	Content->PlaySound(false);
	EXPECT_EQ(Content->LastEvent, "quiet");
}

TEST(Reflection, DestroyedObjectsAreClearedFromReflectedReferences)
{
	FMachine Machine("test");
	UTestBase* Holder = NewObject<UTestBase>(Machine, nullptr);
	UTestBase* Doomed = NewObject<UTestBase>(Machine, nullptr);
	// The doomed object appears twice, around a living one, so the check covers repeated entries
	// and shows that the survivor keeps its place.
	Holder->Friends = {Doomed, Holder, Doomed};
	TWeakObjectPtr<UTestBase> Weak(Doomed);
	// Marking takes effect at once for IsValid, but the object stays in memory and in the array
	// until the collection below.
	Doomed->MarkPendingKill();
	EXPECT_FALSE(IsValid(Doomed));
	EXPECT_EQ(Holder->Friends.Num(), 3); // still readable until collection
	EXPECT_EQ(Machine.GetObjects().CollectGarbage(), 1);
	// Entries are nulled where they stand rather than removed, so the array keeps its length of 3
	// and indices held elsewhere still fit.
	EXPECT_EQ(Holder->Friends, (TArray<UTestBase*>{nullptr, Holder, nullptr}));
	EXPECT_FALSE(Weak.IsValid());
}

TEST(Reflection, ACollectionAfterAnEmptyOneStillFreesWhatWasDestroyedSince)
{
	FMachine Machine("test");
	UTestBase* Holder = NewObject<UTestBase>(Machine, nullptr);
	UTestBase* First = NewObject<UTestBase>(Machine, nullptr);
	// Nothing refers to either object, yet none is freed: a collection takes what was marked, not
	// what is unreferenced.
	EXPECT_EQ(Machine.GetObjects().CollectGarbage(), 0);
	First->MarkPendingKill();
	EXPECT_EQ(Machine.GetObjects().CollectGarbage(), 1);
	// The object freed a moment ago must not be counted again.
	EXPECT_EQ(Machine.GetObjects().CollectGarbage(), 0);
	UTestBase* Second = NewObject<UTestBase>(Machine, nullptr);
	Holder->Friends = {Second, Holder};
	Second->MarkPendingKill();
	EXPECT_EQ(Machine.GetObjects().CollectGarbage(), 1);
	EXPECT_EQ(Holder->Friends, (TArray<UTestBase*>{nullptr, Holder}));
	// First and Second are gone, which leaves Holder.
	EXPECT_EQ(Machine.GetObjects().Num(), 1);
}

TEST(Reflection, WeakReferencesTellTheLivingFromTheCollectedAcrossCollections)
{
	FMachine Machine("test");
	std::vector<UTestBase*> Objects;
	std::vector<TWeakObjectPtr<UTestBase>> Weak;
	for (int32 Index = 0; Index < 9; ++Index)
	{
		Objects.push_back(NewObject<UTestBase>(Machine, nullptr));
		Weak.emplace_back(Objects.back());
	}
	// Collected in two rounds, with objects made in between that may take the freed addresses.
	for (const int32 Index : {0, 3, 8})
	{
		// The first, a middle and the last of the nine, so the gaps lie at both ends and inside.
		Objects[size_t(Index)]->MarkPendingKill();
	}
	EXPECT_EQ(Machine.GetObjects().CollectGarbage(), 3);
	UTestBase* Later = NewObject<UTestBase>(Machine, nullptr);
	// Later may sit at the address of an object just freed. Its weak reference must hold while the
	// old ones to that address stay dead.
	const TWeakObjectPtr<UTestBase> WeakLater(Later);
	Objects[4]->MarkPendingKill();
	EXPECT_EQ(Machine.GetObjects().CollectGarbage(), 1);
	// Four objects have been freed and one made since, so eight more are enough to take up the
	// remaining room. A weak reference that compared addresses alone could then appear alive
	// again.
	for (int32 Index = 0; Index < 8; ++Index)
	{
		NewObject<UTestBase>(Machine, nullptr);
	}
	for (int32 Index = 0; Index < 9; ++Index)
	{
		const bool bCollected = Index == 0 || Index == 3 || Index == 4 || Index == 8;
		// For a collected object the expected value is a plain null: the kept pointer dangles and
		// is not followed.
		EXPECT_EQ(Weak[size_t(Index)].Get(), bCollected ? nullptr : Objects[size_t(Index)]) << Index;
	}
	EXPECT_EQ(WeakLater.Get(), Later);
}

TEST(Reflection, ObjectsMadeWithoutANameAreCalledAfterTheirClassWithACountPerMachine)
{
	FMachine First("first");
	FMachine Second("second");
	UTestBase* A = NewObject<UTestBase>(First, nullptr);
	UTestBase* B = NewObject<UTestBase>(First, nullptr);
	// Each class has its own count, so this one starts at 0 although two UTestBase objects exist
	// already.
	UTestBase* C = NewObject<UTestBase>(First, nullptr, UTestContent::StaticClass());
	// A given name uses up no number: the next unnamed object is _2, not _3.
	UTestBase* Named = NewObject<UTestBase>(First, nullptr, UTestBase::StaticClass(), FName("Keeper"));
	UTestBase* D = NewObject<UTestBase>(First, nullptr);
	UTestBase* Other = NewObject<UTestBase>(Second, nullptr);
	const FString Base = UTestBase::StaticClass()->GetName();
	EXPECT_EQ(A->GetName(), Base + "_0");
	EXPECT_EQ(B->GetName(), Base + "_1");
	EXPECT_EQ(C->GetName(), UTestContent::StaticClass()->GetName() + "_0");
	EXPECT_EQ(Named->GetName(), "Keeper");
	EXPECT_EQ(D->GetName(), Base + "_2");
	EXPECT_EQ(Other->GetName(), Base + "_0");
	// The name as a name and as text agree, asked in either order.
	EXPECT_EQ(B->GetFName(), FName(Base + "_1"));
	EXPECT_EQ(B->GetName(), Base + "_1");
	EXPECT_EQ(Named->GetFName(), FName("Keeper"));
	EXPECT_EQ(FName(D->GetName()), D->GetFName());
}

TEST(Reflection, DelegatesBindReflectedFunctionsByName)
{
	FMachine Machine("test");
	UTestBase* Object = NewObject<UTestBase>(Machine, nullptr);
	TDynamicMulticastDelegate<int32> OnBump;
	EXPECT_TRUE(OnBump.AddDynamic(Object, &UTestBase::Bump));
	EXPECT_FALSE(OnBump.AddDynamicByName(Object, FName("Twice"))); // returns a value: another signature
	// 3 + 4 = 7, so the binding outlives the first broadcast and runs once for each.
	OnBump.Broadcast(3);
	OnBump.Broadcast(4);
	EXPECT_EQ(Object->Count, 7);
}

namespace
{
// Described only into scratch classes by the test below, never registered.
class UBrokenDescription : public UObject
{
public:
	int32 Value = 0;
	void Server_Do(int32) {}
	bool Server_Do_Validate(int32) { return true; }
	void OnRep_Value() {}
	void Content() {}
};
}

TEST(Reflection, TheBuilderRefusesUnsoundDescriptions)
{
	struct FCase
	{
		const char* What;
		// Receives a builder over a new class, so the names one case adds cannot clash with those
		// of another.
		std::function<void(TClassBuilder<UBrokenDescription>&)> Describe;
		// Only a part of the message, searched for within it, so the wording around it may change.
		const char* Error;
	};
	const std::vector<FCase> Cases = {
		{"a name used twice",
			[](auto& C) {
				C.Property("Value", &UBrokenDescription::Value).Function("Value", &UBrokenDescription::Content);
			},
			"name used twice"},
		{"a notify without its flag",
			[](auto& C) {
				C.Property("Value", &UBrokenDescription::Value, CPF_Net, "OnRep_Value")
					.Function("OnRep_Value", &UBrokenDescription::OnRep_Value);
			},
			"replication callback"},
		{"a notify that is not reflected",
			[](auto& C) { C.Property("Value", &UBrokenDescription::Value, CPF_Net | CPF_RepNotify, "OnRep_Value"); },
			"not a reflected function"},
		{"a validated call without a check",
			[](auto& C) {
				C.RemoteCall("Server_Do", &UBrokenDescription::Server_Do, FUNC_NetServer | FUNC_NetValidate);
			},
			"go together"},
		{"a check on an unvalidated call",
			[](auto& C) {
				C.RemoteCall("Server_Do", &UBrokenDescription::Server_Do, FUNC_NetServer,
					&UBrokenDescription::Server_Do_Validate);
			},
			"go together"},
		{"a remote call without a direction",
			[](auto& C) { C.RemoteCall("Server_Do", &UBrokenDescription::Server_Do, FUNC_None); }, "direction"},
		{"an override of nothing", [](auto& C) { C.Implements("NoSuchEvent", &UBrokenDescription::Content); },
			"no content event"},
		{"an override with other parameters", [](auto& C) { C.Implements("PlaySound", &UBrokenDescription::Content); },
			"parameters differ"},
	};
	for (const FCase& Case : Cases)
	{
		UClass Scratch(FName("BrokenDescription"), FString("/Script/ReflectionTest"), FString("UBrokenDescription"));
		// The override cases need a base with events: PlaySound comes from UTestBase, and without
		// it there would be no parameters to differ from.
		Scratch.SetSuperClass(UTestBase::StaticClass());
		TClassBuilder<UBrokenDescription> Builder(Scratch);
		Case.Describe(Builder);
		const std::vector<std::string> Errors = Builder.Finish();
		// Each case must break one rule only. The notify without its flag, for example, does
		// reflect OnRep_Value, or a second error could join the first. This has to be an ASSERT
		// because Errors[0] is read next.
		ASSERT_EQ(Errors.size(), 1u) << Case.What;
		EXPECT_NE(Errors[0].find(Case.Error), std::string::npos) << Case.What << ": " << Errors[0];
	}
}

TEST(Reflection, ClassDefaultsAreWhatTheConstructorLeaves)
{
	const UTestBase* Defaults = UTestContent::StaticClass()->GetDefaultObject<UTestBase>();
	ASSERT_NE(Defaults, nullptr);
	// Asking again gives the same object, with or without a type.
	EXPECT_EQ(Defaults, UTestContent::StaticClass()->GetDefaultObject());
	EXPECT_EQ(Defaults->GetClass(), UTestContent::StaticClass());
	EXPECT_FLOAT_EQ(Defaults->Speed, 2.0f);
	// Class defaults belong to no machine, so code that runs on them cannot count on having one.
	EXPECT_EQ(Defaults->GetMachine(), nullptr);
	// The base's default object is not a UTestContent, so the typed form gives null instead of a
	// wrong cast.
	EXPECT_EQ(UTestBase::StaticClass()->GetDefaultObject<UTestContent>(), nullptr);
}

// Names are interned for the life of the process: one read from a peer must be a name this process knows already.
TEST(NetName, APeersUnknownNameIsRefusedAndNotInterned)
{
	const FPropertyType* Type = PropertyTypeOf<FName>();
	FNetObjectMap Map(false);
	struct FCase
	{
		const char* Text;
		bool bRead;
	};
	// Makes the name known before it is read. Without this line the first case would depend on
	// what else had run in the process.
	const FName Known("Struct1");
	for (const FCase& Case :
		{FCase{"Struct1", true}, FCase{"", true}, FCase{"NameNoMachineOfThisProcessEverMade_7f3a", false}})
	{
		FNetWriter Writer;
		// Written as text, because making an FName of the unknown case would intern it and spoil
		// the test.
		Writer.WriteString(Case.Text);
		FNetReader Reader(Writer.GetData());
		// A value to recognise: a refused read has to leave it as it was.
		FName Value("Before");
		EXPECT_EQ(Type->NetDeserialize(Reader, &Value, Map), Case.bRead) << Case.Text;
		// The conditional builds a name from the text only where the read is expected to succeed.
		// Building it for the refused text would add that name and make the last check fail.
		EXPECT_EQ(Value, Case.bRead ? FName(Case.Text) : FName("Before")) << Case.Text;
	}
	// FNAME_Find looks a name up without adding it, so the check does not create what it looks
	// for.
	EXPECT_TRUE(FName("NameNoMachineOfThisProcessEverMade_7f3a", FNAME_Find).IsNone());
}
