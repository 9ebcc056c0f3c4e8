#pragma once

#include "engine/world/collision/CollisionProxy.h"

#include <array>
#include <map>
#include <vector>

// The distinct ways the scene's proxies answer one another (object type, responses, overlap events), numbered as
// they first appear. A scene has few of them however many proxies it holds, so the grid groups each cell's proxies
// by class and a query passes over a whole group it can never overlap, or that cannot block its trace.
class FResponseClasses
{
public:
	uint32 ClassOf(const FCollisionProxy& Proxy);
	// Whether the class's proxies still answer as Proxy does.
	bool Matches(uint32 Class, const FCollisionProxy& Proxy) const;

	// Two proxies taking part in queries whose spheres touch report an overlap exactly when this holds.
	bool MayOverlap(uint32 A, uint32 B) const;
	bool MayBlock(uint32 Class, ECollisionChannel TraceChannel) const;

	int32 Num() const { return static_cast<int32>(Classes.size()); }

private:
	// The object type, the responses and the overlap switch, byte for byte.
	using FKey = std::array<uint8, 2 + ECC_MAX>;
	static FKey KeyOf(const FCollisionProxy& Proxy);

	// Each class as a proxy without a place, so the shared pair rules judge it.
	std::vector<FCollisionProxy> Classes;
	std::map<FKey, uint32> ByKey;
};
