#pragma once

#include "engine/core/CoreTypes.h"

enum ECollisionChannel : uint8
{
	ECC_WorldStatic,
	ECC_WorldDynamic,
	ECC_Pawn,
	ECC_Visibility,
	ECC_Camera,
	ECC_PhysicsBody,
	ECC_Vehicle,
	ECC_Destructible,
	// The rest up to ECC_MAX are project trace/object channels, addressed by number.
	ECC_MAX = 32
};

// Ordered: the weaker of two responses wins when two proxies meet.
enum ECollisionResponse : uint8
{
	ECR_Ignore = 0,
	ECR_Overlap = 1,
	ECR_Block = 2
};

namespace ECollisionEnabled
{
enum Type : uint8
{
	NoCollision,
	QueryOnly,
	PhysicsOnly,
	QueryAndPhysics
};
}

struct FCollisionResponseContainer
{
	ECollisionResponse Responses[ECC_MAX];

	// Blocks everything until told otherwise, as the engine's components do.
	constexpr FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
	constexpr explicit FCollisionResponseContainer(ECollisionResponse All) { SetAllChannels(All); }

	constexpr void SetAllChannels(ECollisionResponse Response)
	{
		for (ECollisionResponse& Slot : Responses)
		{
			Slot = Response;
		}
	}

	// Channels outside the table are ignored rather than written past the end.
	constexpr void SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
	{
		if (Channel < ECC_MAX)
		{
			Responses[Channel] = Response;
		}
	}

	constexpr ECollisionResponse GetResponse(ECollisionChannel Channel) const
	{
		return Channel < ECC_MAX ? Responses[Channel] : ECR_Ignore;
	}
};
