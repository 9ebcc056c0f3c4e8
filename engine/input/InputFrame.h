#pragma once

class APlayerController;
class UWorld;

// The first controller of the world that belongs to a player of this machine; none on a dedicated server or on a
// client whose controller has not arrived yet.
APlayerController* FindLocalPlayerController(const UWorld& World);

// The machine's input frame, before the world's: every local player controller runs its input stack.
void RunLocalPlayerInput(UWorld& World, float DeltaSeconds);
