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
	// The classes Class may overlap, itself among them when it may overlap its own kind.
	const std::vector<uint32>& PartnersOf(uint32 Class) const { return Partners[Class]; }

	int32 Num() const { return static_cast<int32>(Classes.size()); }

private:
	// The object type, the responses and the overlap switch, byte for byte.
	using FKey = std::array<uint8, 2 + ECC_MAX>;
	static FKey KeyOf(const FCollisionProxy& Proxy);
	void AddPartners(uint32 Added);

	// Each class as a proxy without a place, so the shared pair rules judge it.
	std::vector<FCollisionProxy> Classes;
	// By class.
	std::vector<std::vector<uint32>> Partners;
	std::map<FKey, uint32> ByKey;
};
