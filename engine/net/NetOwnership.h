#pragma once

class AActor;
class APlayerController;

// The player controller at the end of the actor's owner chain (the actor itself when it is one), or null.
APlayerController* FindOwningController(const AActor* Actor);
