/*
 * Drives the match through its phases and rounds. Ready reports and departures set flags, and when
 * the number of set flags equals the number of players' places, the next phase begins: the phase
 * counter advances, or after the last phase a new round starts and pays income. The match ends for
 * everyone when a player has no units at a phase change within a round, or when the rounds run
 * out. Clients follow through the replicated properties and the multicast end call.
 */
#include "game/Orvalis_GameState.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/framework/PlayerController.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"
#include "game/ClientRequestRules.h"
#include "game/Hyperroute.h"
#include "game/MousePlayerController.h"
#include "game/Orvalis_GameMode.h"
#include "game/Orvalis_PlayerState.h"
#include "game/Planet.h"

IMPLEMENT_ENUM(PhaseType, "/Script/UE4_Orvalis")
IMPLEMENT_CLASS(AOrvalis_GameState, "/Script/UE4_Orvalis")

namespace
{
const FName NAME_EndGameFinal("EndGameFinal");
const FName NAME_Net_EndGameFinal("Net_EndGameFinal");
const FName NAME_PauseMenu("PauseMenu");
const FName NAME_Server_NextPhaseBegin("Server_NextPhaseBegin");

// Phases run from 1 to 5 and rounds from 1 to 20, both limits included.
constexpr int32 LastPhase = 5;
constexpr int32 LastRound = 20;
constexpr int32 PhaseTimerMinutes = 2;
constexpr int32 PhaseTimerSeconds = 0;
}

void AOrvalis_GameState::DescribeClass(TClassBuilder<AOrvalis_GameState>& Class)
{
	Class.Flags(CLASS_Config | CLASS_NotPlaceable)
		.Config("Game")
		.Property("Planets", &AOrvalis_GameState::Planets, CPF_Net | CPF_BlueprintReadOnly)
		.Property("Hyperroutes", &AOrvalis_GameState::Hyperroutes, CPF_Net | CPF_BlueprintReadOnly)
		.Property("Phase", &AOrvalis_GameState::Phase, CPF_Net)
		.Property("CurrentPhase", &AOrvalis_GameState::CurrentPhase,
			CPF_Net | CPF_RepNotify | CPF_EditDefaultsOnly | CPF_BlueprintReadWrite, "OnRep_Visibility")
		.Property(
			"CurrentRound", &AOrvalis_GameState::CurrentRound, CPF_Net | CPF_EditDefaultsOnly | CPF_BlueprintReadWrite)
		.Property("PlayerControlNum", &AOrvalis_GameState::PlayerControlNum, CPF_Net)
		.Property("PhasePlayerNum", &AOrvalis_GameState::PhasePlayerNum, CPF_Net)
		.Property("PlayerID", &AOrvalis_GameState::PlayerID, CPF_Net | CPF_BlueprintReadWrite)
		.Property("PlayerPhaseCompleted", &AOrvalis_GameState::PlayerPhaseCompleted, CPF_Net | CPF_BlueprintReadWrite)
		.Property(
			"PlayerControlStateList", &AOrvalis_GameState::PlayerControlStateList, CPF_Net | CPF_BlueprintReadWrite)
		.Property("Minutes", &AOrvalis_GameState::Minutes, CPF_Net | CPF_BlueprintReadWrite)
		.Property("Seconds", &AOrvalis_GameState::Seconds, CPF_Net | CPF_BlueprintReadWrite)
		.Function("PhaseReadyPlayer", &AOrvalis_GameState::PhaseReadyPlayer, FUNC_BlueprintCallable, {"ID", "bReady"})
		.RemoteCall("Server_NextPhaseBegin", &AOrvalis_GameState::Server_NextPhaseBegin_Implementation,
			FUNC_NetServer | FUNC_NetValidate | FUNC_BlueprintCallable,
			&AOrvalis_GameState::Server_NextPhaseBegin_Validate)
		// Reliable: a lost end of the match would leave a client playing on.
		.RemoteCall("Net_EndGameFinal", &AOrvalis_GameState::Net_EndGameFinal_Implementation,
			FUNC_NetMulticast | FUNC_NetReliable | FUNC_NetValidate, &AOrvalis_GameState::Net_EndGameFinal_Validate)
		.Function("OnRep_Visibility", &AOrvalis_GameState::OnRep_Visibility)
		.Event("EndGameFinal", FUNC_BlueprintCallable)
		.Event("PauseMenu");
}

AOrvalis_GameState::AOrvalis_GameState()
{
	CurrentPhase = 1;
	CurrentRound = 1;
	Minutes = PhaseTimerMinutes;
	Seconds = PhaseTimerSeconds;
	SetReplicates(true);
}

void AOrvalis_GameState::BeginPlay()
{
	Super::BeginPlay();
	// The host's own flag: his login came before the game mode knew this game state.
	PlayerPhaseCompleted.Add(false);
}

void AOrvalis_GameState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	// The properties marked CPF_Net in DescribeClass are listed here a second time; a new one
	// needs both entries.
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AOrvalis_GameState, CurrentPhase);
	DOREPLIFETIME(AOrvalis_GameState, CurrentRound);
	DOREPLIFETIME(AOrvalis_GameState, Minutes);
	DOREPLIFETIME(AOrvalis_GameState, Seconds);
	DOREPLIFETIME(AOrvalis_GameState, PlayerPhaseCompleted);
	DOREPLIFETIME(AOrvalis_GameState, Planets);
	DOREPLIFETIME(AOrvalis_GameState, Hyperroutes);
	DOREPLIFETIME(AOrvalis_GameState, Phase);
	DOREPLIFETIME(AOrvalis_GameState, PlayerControlNum);
	DOREPLIFETIME(AOrvalis_GameState, PhasePlayerNum);
	DOREPLIFETIME(AOrvalis_GameState, PlayerControlStateList);
	DOREPLIFETIME(AOrvalis_GameState, PlayerID);
}

void AOrvalis_GameState::PhaseReadyPlayer(int32 ID, bool bReady)
{
	// The counting function adds to this number without resetting it, so it has to start from 0
	// for each count.
	PhasePlayerNum = 0;
	// With at most one place there is nobody to wait for: the phase begins whatever bReady says,
	// and the flags are not used.
	if (PlayerControlNum <= 1)
	{
		Server_NextPhaseBegin();
		return;
	}
	if (!PlayerPhaseCompleted.IsValidIndex(ID))
	{
		Server_NextPhaseBegin();
		ClearReadyFlags();
		return;
	}
	// A player who left cannot be made to hold up the phase again.
	PlayerPhaseCompleted[ID] = bReady || HasLeft(ID);
	EndPhaseWhenEveryoneIsReady();
}

void AOrvalis_GameState::PlayerLeft(int32 ID, const APlayerController* Controller)
{
	if (!HasLeft(ID))
	{
		DepartedPlayerIDs.Add(ID);
	}
	// Emptied now rather than when the controller is collected, so that nothing hands a unit to him meanwhile.
	for (APlayerController*& Entry : PlayerControlStateList)
	{
		if (Entry && Entry == Controller)
		{
			Entry = nullptr;
		}
	}
	GetLog().Log("player {} left the match in round {}, phase {}", ID, CurrentRound, CurrentPhase);
	// Without other players, or without a flag for this one, his departure holds up nothing and
	// begins no phase.
	if (PlayerControlNum <= 1 || !PlayerPhaseCompleted.IsValidIndex(ID))
	{
		return;
	}
	// The game state has its own copy of the flags, so the game mode's change does not reach it.
	// His may have been the last flag missing, hence the same check as after a ready report.
	PlayerPhaseCompleted[ID] = true;
	PhasePlayerNum = 0;
	EndPhaseWhenEveryoneIsReady();
}

void AOrvalis_GameState::EndPhaseWhenEveryoneIsReady()
{
	TArray<int32> Awaited;
	for (int32 Index = 0; Index < PlayerPhaseCompleted.Num(); ++Index)
	{
		if (PlayerPhaseCompleted[Index])
		{
			++PhasePlayerNum;
		}
		else if (Index < PlayerControlNum)
		{
			Awaited.Add(Index);
		}
	}
	// With three places and one player gone, his flag already counts as 1, so the phase begins
	// when the other two are ready and the count reaches 3. PlayerControlNum does not shrink when
	// someone leaves.
	if (PhasePlayerNum == PlayerControlNum)
	{
		Server_NextPhaseBegin();
		ClearReadyFlags();
		return;
	}
	FString Names;
	for (const int32 Index : Awaited)
	{
		Names += (Names.IsEmpty() ? "" : ", ") + FString::FromInt(Index);
	}
	GetLog().Log("round {}, phase {} waits for players {}", CurrentRound, CurrentPhase, Names);
}

void AOrvalis_GameState::Server_NextPhaseBegin()
{
	ProcessEventByName(NAME_Server_NextPhaseBegin);
}

void AOrvalis_GameState::Net_EndGameFinal()
{
	ProcessEventByName(NAME_Net_EndGameFinal);
}

void AOrvalis_GameState::EndGameFinal()
{
	// Registered as an event without a native function, so the game's content decides what the end
	// of the match shows.
	ProcessEventByName(NAME_EndGameFinal);
}

void AOrvalis_GameState::PauseMenu()
{
	ProcessEventByName(NAME_PauseMenu);
}

void AOrvalis_GameState::Server_NextPhaseBegin_Implementation()
{
	// Phases 1 to 4 step forward within the round; from phase 5 the next round begins at phase 1.
	// When the match ends instead, the timer and Phase are left as they were.
	const bool bMatchGoesOn = CurrentPhase < LastPhase ? AdvancePhaseWithinRound() : AdvanceRound();
	if (!bMatchGoesOn)
	{
		return;
	}
	// Before the host resolves anything: the clients' requests of this phase are judged on the units as they stand.
	RecordPhaseStart(*this);
	Minutes = PhaseTimerMinutes;
	Seconds = PhaseTimerSeconds;
	if (GetLocalRole() == ROLE_Authority)
	{
		ResolvePhaseForHost();
	}
	// CurrentPhase counts from 1 and the enumeration from 0, so phase 3 becomes the value 2.
	Phase = static_cast<PhaseType>(CurrentPhase - 1);
}

bool AOrvalis_GameState::Server_NextPhaseBegin_Validate()
{
	return true;
}

void AOrvalis_GameState::Net_EndGameFinal_Implementation()
{
	EndGameFinal();
}

bool AOrvalis_GameState::Net_EndGameFinal_Validate()
{
	return true;
}

void AOrvalis_GameState::OnRep_Visibility()
{
	// Runs on a client when a new CurrentPhase arrives; the host is served by ResolvePhaseForHost
	// instead. Other players' controllers do not exist on a client, so their entries are null and
	// the cast skips them.
	for (APlayerController* Entry : PlayerControlStateList)
	{
		if (AMousePlayerController* Controller = Cast<AMousePlayerController>(Entry))
		{
			Controller->Client_VisibilityChange();
		}
	}
}

bool AOrvalis_GameState::AdvancePhaseWithinRound()
{
	++CurrentPhase;
	for (APlayerController* Entry : PlayerControlStateList)
	{
		const AMousePlayerController* Controller = Cast<AMousePlayerController>(Entry);
		// An entry without the game's controller or player state breaks the game mode's invariant; it is skipped.
		if (!Controller || !Controller->MyPlayerState)
		{
			continue;
		}
		// One player without units ends the match for all, and the return keeps the end call from
		// being sent again for a second such player. Departed players have null entries and were
		// skipped above. The change from phase 5 to a new round makes no such check.
		if (Controller->MyPlayerState->OwningUnits.IsEmpty())
		{
			Net_EndGameFinal();
			return false;
		}
	}
	return true;
}

bool AOrvalis_GameState::AdvanceRound()
{
	++CurrentRound;
	CurrentPhase = 1;
	// Round 20 is played in full: the counter reaches 21 only after its phase 5. The match then
	// ends before any income is paid.
	if (CurrentRound > LastRound)
	{
		Net_EndGameFinal();
		return false;
	}
	PayRoundIncome();
	return true;
}

void AOrvalis_GameState::PayRoundIncome()
{
	for (APlayerController* Entry : PlayerControlStateList)
	{
		if (AMousePlayerController* Controller = Cast<AMousePlayerController>(Entry))
		{
			Controller->GenerateResources();
		}
	}
	if (!PlayerControlStateList.IsEmpty())
	{
		return;
	}
	// The host alone: his controller is known to the game mode only.
	const UWorld* World = GetWorld();
	// The game mode exists only on the server, so on a client this is null and nothing is paid
	// here.
	const AOrvalis_GameMode* GameMode = World ? Cast<AOrvalis_GameMode>(World->GetAuthGameMode()) : nullptr;
	if (GameMode && !GameMode->PlayerControllerList.IsEmpty())
	{
		if (AMousePlayerController* Host = Cast<AMousePlayerController>(GameMode->PlayerControllerList[0]))
		{
			Host->GenerateResources();
		}
	}
}

void AOrvalis_GameState::ClearReadyFlags()
{
	for (int32 Index = 0; Index < PlayerControlNum && PlayerPhaseCompleted.IsValidIndex(Index); ++Index)
	{
		// A departed player's flag stays true, or the next phase would wait for him. With three
		// players and the second gone, the flags become false, true, false.
		PlayerPhaseCompleted[Index] = HasLeft(Index);
	}
}

void AOrvalis_GameState::ResolvePhaseForHost()
{
	// On a listen server, player index 0 is the host's own controller. The clients refresh their
	// view through OnRep_Visibility.
	if (AMousePlayerController* Host = Cast<AMousePlayerController>(UGameplayStatics::GetPlayerController(this, 0)))
	{
		Host->Server_VisibilityChange();
	}
}
