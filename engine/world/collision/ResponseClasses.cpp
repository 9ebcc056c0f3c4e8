/*
 * Gives each distinct combination of object type, responses and overlap switch a number, and
 * records which numbers may overlap. ClassOf finds or creates the number; the other methods index
 * by it and need one that ClassOf has returned.
 */
#include "engine/world/collision/ResponseClasses.h"

#include "engine/world/collision/CollisionRules.h"

#include <cstring>

FResponseClasses::FKey FResponseClasses::KeyOf(const FCollisionProxy& Proxy)
{
	FKey Key;
	Key[0] = Proxy.ObjectType;
	Key[1] = Proxy.bGenerateOverlapEvents ? 1 : 0;
	std::memcpy(Key.data() + 2, Proxy.Responses.Responses, ECC_MAX);
	return Key;
}

uint32 FResponseClasses::ClassOf(const FCollisionProxy& Proxy)
{
	// The next free number is the current size, so numbers match positions in Classes.
	const auto [It, bAdded] = ByKey.try_emplace(KeyOf(Proxy), static_cast<uint32>(Classes.size()));
	if (bAdded)
	{
		FCollisionProxy Class;
		Class.ObjectType = Proxy.ObjectType;
		Class.Responses = Proxy.Responses;
		Class.bGenerateOverlapEvents = Proxy.bGenerateOverlapEvents;
		Classes.push_back(Class);
		// Runs after the push because it judges the new class through its entry in Classes.
		AddPartners(It->second);
	}
	return It->second;
}

bool FResponseClasses::Matches(uint32 Class, const FCollisionProxy& Proxy) const
{
	const FCollisionProxy& Known = Classes[Class];
	return Known.ObjectType == Proxy.ObjectType && Known.bGenerateOverlapEvents == Proxy.bGenerateOverlapEvents &&
		std::memcmp(Known.Responses.Responses, Proxy.Responses.Responses, ECC_MAX) == 0;
}

bool FResponseClasses::MayOverlap(uint32 A, uint32 B) const
{
	return ResponsesOverlap(Classes[A], Classes[B]);
}

bool FResponseClasses::MayBlock(uint32 Class, ECollisionChannel TraceChannel) const
{
	return Classes[Class].Responses.GetResponse(TraceChannel) == ECR_Block;
}

void FResponseClasses::AddPartners(uint32 Added)
{
	Partners.emplace_back();
	// The range includes the new class itself, which may overlap its own kind; the inner test
	// keeps it from being listed twice.
	for (uint32 Other = 0; Other <= Added; ++Other)
	{
		if (MayOverlap(Added, Other))
		{
			Partners[Added].push_back(Other);
			if (Other != Added)
			{
				Partners[Other].push_back(Added);
			}
		}
	}
}
