#include "content/BP_MousePlayerController.h"

#include "engine/object/ClassBuilder.h"
#include "game/Orvalis_PlayerState.h"

IMPLEMENT_CLASS(ABP_MousePlayerController, "/Game/Blueprints")

void ABP_MousePlayerController::DescribeClass(TClassBuilder<ABP_MousePlayerController>& Class)
{
	Class.Implements("ReceiveBeginPlay", &ABP_MousePlayerController::OnBeginPlay)
		.Function("TakeArrivedPlayerState", &ABP_MousePlayerController::TakeArrivedPlayerState);
}

void ABP_MousePlayerController::OnBeginPlay()
{
	RepPlayerState.AddDynamic(this, &ABP_MousePlayerController::TakeArrivedPlayerState);
}

void ABP_MousePlayerController::TakeArrivedPlayerState()
{
	MyPlayerState = Cast<AOrvalis_PlayerState>(PlayerState);
}
