/*
 * Sets the content's mouse player controller as the controller class of the menu's game mode, and
 * adds nothing else.
 */
#include "content/BP_MainMenuGameMode.h"

#include "content/BP_MousePlayerController.h"
#include "engine/object/ClassBuilder.h"

IMPLEMENT_CLASS(ABP_MainMenuGameMode, "/Game/Blueprints")

void ABP_MainMenuGameMode::DescribeClass(TClassBuilder<ABP_MainMenuGameMode>&) {}

ABP_MainMenuGameMode::ABP_MainMenuGameMode()
{
	PlayerControllerClass = ABP_MousePlayerController::StaticClass();
}
