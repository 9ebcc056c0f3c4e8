/*
 * Raises the content's initialisation event and finds the world, engine and first player through
 * the machine this instance belongs to.
 */
#include "engine/framework/GameInstance.h"

#include "engine/framework/GameplayStatics.h"
#include "engine/framework/Machine.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(UGameInstance, "/Script/Engine")

void UGameInstance::DescribeClass(TClassBuilder<UGameInstance>& Class)
{
	Class.Event("ReceiveInit");
}

void UGameInstance::Init()
{
	ReceiveInit();
}

void UGameInstance::ReceiveInit()
{
	ProcessEventByName(FName("ReceiveInit"));
}

UWorld* UGameInstance::GetWorld() const
{
	// Asked of the machine each time, because a map load replaces the world while this object
	// stays.
	return GetMachine() ? GetMachine()->GetWorld() : nullptr;
}

UEngine* UGameInstance::GetEngine() const
{
	return GetMachine() ? GetMachine()->GetEngine() : nullptr;
}

APlayerController* UGameInstance::GetFirstLocalPlayerController() const
{
	return UGameplayStatics::GetPlayerController(this, 0);
}
