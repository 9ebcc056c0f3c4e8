/*
 * Brings this machine into a match, either by making it travel to the game's map as host or by
 * sending its first player's controller to another address. Both ways put a message on the screen
 * first and return silently when the engine, or the object that would carry out the travel, is not
 * there.
 */
#include "game/Orvalis_GameInstance.h"

#include "engine/framework/Engine.h"
#include "engine/framework/GameplayStatics.h"
#include "engine/framework/Machine.h"
#include "engine/object/ClassBuilder.h"
#include "game/MousePlayerController.h"

IMPLEMENT_CLASS(UOrvalis_GameInstance, "/Script/UE4_Orvalis")

void UOrvalis_GameInstance::DescribeClass(TClassBuilder<UOrvalis_GameInstance>& Class)
{
	Class.Flags(CLASS_Transient)
		.Config("Game")
		.Function("Host", &UOrvalis_GameInstance::Host, FUNC_BlueprintCallable | FUNC_Exec | FUNC_Final)
		.Function("Join", &UOrvalis_GameInstance::Join, FUNC_BlueprintCallable | FUNC_Exec | FUNC_Final, {"Address"});
}

namespace
{
constexpr FColor DebugGreen(0, 255, 0, 255);
}

void UOrvalis_GameInstance::Host()
{
	UEngine* Engine = GetEngine();
	if (!Engine)
	{
		return;
	}
	Engine->AddOnScreenDebugMessage(0, 2.0f, DebugGreen, "Hosting", true, FVector2D(1.0f, 1.0f));
	if (FMachine* Machine = GetMachine())
	{
		Machine->ServerTravel("/Game/Maps/LevelGeneration?listen");
	}
}

void UOrvalis_GameInstance::Join(const FString& Address)
{
	UEngine* Engine = GetEngine();
	if (!Engine)
	{
		return;
	}
	// Shown before the controller is looked up, so the message appears even when no travel
	// follows.
	Engine->AddOnScreenDebugMessage(
		0, 5.0f, DebugGreen, FString::Printf("Joining %s", *Address), true, FVector2D(1.0f, 1.0f));
	APlayerController* PlayerController = UGameplayStatics::GetPlayerController(this, 0);
	if (!PlayerController)
	{
		return;
	}
	// ClientTravel is reached only with the game's own controller class; another class ends the
	// call here.
	AMousePlayerController* MousePlayerController = Cast<AMousePlayerController>(PlayerController);
	if (!MousePlayerController)
	{
		return;
	}
	MousePlayerController->ClientTravel(Address + "?listen", TRAVEL_Absolute, false, FGuid());
}

void UOrvalis_GameInstance::Init() {}
