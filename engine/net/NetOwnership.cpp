#include "engine/net/NetOwnership.h"

#include "engine/framework/PlayerController.h"

APlayerController* FindOwningController(const AActor* Actor)
{
	// Owners replicate, so on a client a hostile server could build a loop: the walk is bounded.
	constexpr int32 MaxDepth = 64;
	const AActor* Current = Actor;
	for (int32 Depth = 0; Current && Depth < MaxDepth; ++Depth)
	{
		if (const APlayerController* Controller = Cast<APlayerController>(Current))
		{
			return const_cast<APlayerController*>(Controller);
		}
		Current = Current->GetOwner();
	}
	return nullptr;
}
