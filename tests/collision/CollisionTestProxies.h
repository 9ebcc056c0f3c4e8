/*
 * Builds collision proxies for tests from named engine profiles, so a test picks a kind of
 * behaviour instead of filling in channels by hand. ProxyFromProfile does the lookup and the fill.
 * The other helpers call it and, where needed, override one channel's response on the copy they
 * get back.
 */
#pragma once

#include "engine/world/collision/CollisionProfile.h"
#include "engine/world/collision/CollisionProxy.h"

#include <gtest/gtest.h>

#include <string_view>

// Proxies shaped like the game's pieces: built from the engine's named profiles.
inline FCollisionProxy ProxyFromProfile(std::string_view Profile, const FVector& Center = {}, float Radius = 100.f)
{
	const std::optional<FCollisionProfileSettings> Settings = FindCollisionProfile(Profile);
	EXPECT_TRUE(Settings.has_value()) << Profile;
	FCollisionProxy Proxy;
	Proxy.Center = Center;
	Proxy.Radius = Radius;
	// The expectation above records a failure without returning, so an unknown profile name still
	// gets here and yields a proxy with default collision settings.
	if (Settings)
	{
		Proxy.Enabled = Settings->Enabled;
		Proxy.ObjectType = Settings->ObjectType;
		Proxy.Responses = Settings->Responses;
	}
	Proxy.bGenerateOverlapEvents = true;
	return Proxy;
}

// A unit blocks other dynamic things but answers static geometry with an overlap.
inline FCollisionProxy UnitLike(const FVector& Center = {}, float Radius = 100.f)
{
	FCollisionProxy Proxy = ProxyFromProfile("BlockAllDynamic", Center, Radius);
	Proxy.Responses.SetResponse(ECC_WorldStatic, ECR_Overlap);
	return Proxy;
}

inline FCollisionProxy AtmosphereLike(const FVector& Center = {}, float Radius = 100.f)
{
	FCollisionProxy Proxy = ProxyFromProfile("OverlapAllDynamic", Center, Radius);
	Proxy.Responses.SetResponse(ECC_WorldDynamic, ECR_Overlap);
	return Proxy;
}

inline FCollisionProxy PlanetLike(const FVector& Center = {}, float Radius = 100.f)
{
	return ProxyFromProfile("BlockAll", Center, Radius);
}
