/*
 * Describes the test classes to the reflection system, registers the maps that use them, and holds
 * the few method bodies that do more than record a call. A replicated property is declared twice,
 * once with CPF_Net in DescribeClass and once in GetLifetimeReplicatedProps, and the two lists
 * must agree. The game mode selects the test controller and game state, so opening a map
 * registered with it brings all of these classes into play.
 */
#include "NetTestClasses.h"

#include "engine/actor/SceneComponent.h"
#include "engine/framework/MapRegistry.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"

namespace
{
// A remote call without validation, for a body taking Args.
template <class T, class... TArgs>
constexpr bool (T::*NoCheck)(TArgs...) = nullptr;
}

IMPLEMENT_CLASS(ANetTestActor, "/Game/NetTest")

void ANetTestActor::DescribeClass(TClassBuilder<ANetTestActor>& Class)
{
	// Root is described without CPF_Net and is missing from the lifetime list, so it stays local,
	// while Target, also a component pointer, is replicated. Both ping calls share one body and
	// differ only in reliability, so their arrivals land in the same Pings list.
	Class.Property("Value", &ANetTestActor::Value, CPF_Net | CPF_RepNotify, "OnRep_Value")
		.Property("Label", &ANetTestActor::Label, CPF_Net)
		.Property("Numbers", &ANetTestActor::Numbers, CPF_Net)
		.Property("Other", &ANetTestActor::Other, CPF_Net | CPF_RepNotify, "OnRep_Other")
		.Property("Target", &ANetTestActor::Target, CPF_Net)
		.Property("Root", &ANetTestActor::Root)
		.Function("OnRep_Value", &ANetTestActor::OnRep_Value)
		.Function("OnRep_Other", &ANetTestActor::OnRep_Other)
		.RemoteCall("Net_Ping", &ANetTestActor::Net_Ping_Implementation, FUNC_NetMulticast,
			NoCheck<ANetTestActor, int32>, {"N"})
		.RemoteCall("Net_PingReliable", &ANetTestActor::Net_Ping_Implementation, FUNC_NetMulticast | FUNC_NetReliable,
			NoCheck<ANetTestActor, int32>, {"N"})
		.RemoteCall("Server_Touch", &ANetTestActor::Server_Touch_Implementation, FUNC_NetServer | FUNC_NetReliable);
}

ANetTestActor::ANetTestActor()
{
	Root = CreateDefaultSubobject<USceneComponent>(FName("Root"));
	SetRootComponent(Root);
	// Needed for the actor to reach clients at all; marking properties as replicated does not do
	// that.
	SetReplicates(true);
}

void ANetTestActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	// HostileInputTest builds its mask bytes by hand from the order Owner, Value, Label, Numbers,
	// Other, Target. Adding or moving a replicated property here means checking those bits too.
	DOREPLIFETIME(ANetTestActor, Value);
	DOREPLIFETIME(ANetTestActor, Label);
	DOREPLIFETIME(ANetTestActor, Numbers);
	DOREPLIFETIME(ANetTestActor, Other);
	DOREPLIFETIME(ANetTestActor, Target);
}

IMPLEMENT_CLASS(ANetTestController, "/Game/NetTest")

void ANetTestController::DescribeClass(TClassBuilder<ANetTestController>& Class)
{
	// The flags matter to the tests: Server_Say is reliable, Server_Shout is not, and
	// Server_Checked alone has a validator. PlainFunction is known by name but has no net flag, so
	// that a request to run it remotely can be seen to fail.
	Class.Property("Score", &ANetTestController::Score, CPF_Net)
		.RemoteCall("Server_Say", &ANetTestController::Server_Say_Implementation, FUNC_NetServer | FUNC_NetReliable,
			NoCheck<ANetTestController, int32>, {"N"})
		.RemoteCall("Server_Shout", &ANetTestController::Server_Shout_Implementation, FUNC_NetServer,
			NoCheck<ANetTestController, int32>, {"N"})
		.RemoteCall("Server_Checked", &ANetTestController::Server_Checked_Implementation,
			FUNC_NetServer | FUNC_NetValidate, &ANetTestController::Server_Checked_Validate, {"AxisValue"})
		.RemoteCall("Client_Hello", &ANetTestController::Client_Hello_Implementation, FUNC_NetClient | FUNC_NetReliable,
			NoCheck<ANetTestController, int32>, {"N"})
		.Function("PlainFunction", &ANetTestController::PlainFunction, FUNC_BlueprintCallable, {"N"});
}

void ANetTestController::Server_Checked_Implementation(float AxisValue)
{
	Checked.push_back(AxisValue);
	// Only the server's world has a game mode, so the result may be null.
	if (auto* GameMode = Cast<ANetTestGameMode>(GetWorld()->GetAuthGameMode()))
	{
		GameMode->Trace.push_back("Checked " + std::to_string(AxisValue));
	}
}

void ANetTestController::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestController, Score);
}

IMPLEMENT_CLASS(ANetTestGameState, "/Game/NetTest")

void ANetTestGameState::DescribeClass(TClassBuilder<ANetTestGameState>& Class)
{
	Class.Property("Controllers", &ANetTestGameState::Controllers, CPF_Net)
		.Property("Phase", &ANetTestGameState::Phase, CPF_Net | CPF_RepNotify, "OnRep_Phase")
		.Function("OnRep_Phase", &ANetTestGameState::OnRep_Phase);
}

void ANetTestGameState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestGameState, Controllers);
	DOREPLIFETIME(ANetTestGameState, Phase);
}

IMPLEMENT_CLASS(ANetTestGameMode, "/Game/NetTest")

void ANetTestGameMode::DescribeClass(TClassBuilder<ANetTestGameMode>&) {}

ANetTestGameMode::ANetTestGameMode()
{
	// PostLogin relies on the game state class chosen here.
	PlayerControllerClass = ANetTestController::StaticClass();
	GameStateClass = ANetTestGameState::StaticClass();
}

void ANetTestGameMode::BeginPlay()
{
	Super::BeginPlay();
	Trace.push_back("BeginPlay");
}

void ANetTestGameMode::PostLogin(APlayerController* NewPlayer)
{
	Super::PostLogin(NewPlayer);
	// A controller with a net connection belongs to a remote client; the host's own player has
	// none.
	Trace.push_back(NewPlayer->GetNetConnection() ? "Login remote" : "Login local");
	// The cast is not checked, so a game mode derived from this one must keep a game state of this
	// type.
	Cast<ANetTestGameState>(GameState)->Controllers.Add(NewPlayer);
}

void ANetTestGameMode::Logout(AController* Exiting)
{
	// Noted before the base class handles the logout, so the entry precedes whatever that does.
	Trace.push_back("Logout");
	Super::Logout(Exiting);
}

namespace
{
// The variable exists for its initialiser, which registers the maps during static initialisation,
// before a test asks for one. The entry map names no game mode.
const bool bMapsRegistered = [] {
	FMapRegistry::Get().Register(FMapDefinition{NetTestMap, ANetTestGameMode::StaticClass(), nullptr});
	FMapRegistry::Get().Register(FMapDefinition{NetTestOtherMap, ANetTestGameMode::StaticClass(), nullptr});
	FMapRegistry::Get().Register(FMapDefinition{NetTestEntryMap, nullptr, nullptr});
	return true;
}();
}
