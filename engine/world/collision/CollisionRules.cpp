/*
 * Holds the stateless rules for which proxies take part in queries, how two of them respond to
 * each other and where a segment enters a sphere. An overlap needs touching spheres, both proxies
 * enabled and agreeing responses. For a trace, SegmentEntersSphere yields the entry as a fraction
 * of Delta, and MakeTraceHit turns that fraction into a place, distance and normal. Distances are
 * worked out in double and narrowed to float only in the results.
 */
#include "engine/world/collision/CollisionRules.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsFinite(const FVector& V)
{
	return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

double Dot(double AX, double AY, double AZ, double BX, double BY, double BZ)
{
	return AX * BX + AY * BY + AZ * BZ;
}

FVector UnitOr(double X, double Y, double Z, const FVector& Fallback)
{
	const double Length = std::sqrt(Dot(X, Y, Z, X, Y, Z));
	// Negated so that a NaN length also takes the fallback.
	if (!(Length > 0.0))
	{
		return Fallback;
	}
	return FVector(static_cast<float>(X / Length), static_cast<float>(Y / Length), static_cast<float>(Z / Length));
}
}

bool IsQueryEnabled(ECollisionEnabled::Type Enabled)
{
	return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
}

bool TakesPartInQueries(const FCollisionProxy& Proxy)
{
	return IsQueryEnabled(Proxy.Enabled) && IsMeasurableSphere(Proxy.Center, Proxy.Radius);
}

bool IsMeasurableSphere(const FVector& Center, float Radius)
{
	// Non-finite shapes cannot be placed or measured; they sit out rather than poison the grid.
	return Radius > 0.f && std::isfinite(Radius) && IsFinite(Center);
}

// Each side is asked about the other's object type and the lower enum value wins, so the result is
// the same with A and B swapped and depends on the order of ECollisionResponse.
ECollisionResponse PairResponse(const FCollisionProxy& A, const FCollisionProxy& B)
{
	return std::min(A.Responses.GetResponse(B.ObjectType), B.Responses.GetResponse(A.ObjectType));
}

// Both sides must ask for events, and a pair that blocks does not count as overlapping.
bool ResponsesOverlap(const FCollisionProxy& A, const FCollisionProxy& B)
{
	return A.bGenerateOverlapEvents && B.bGenerateOverlapEvents && PairResponse(A, B) == ECR_Overlap;
}

bool SpheresTouch(const FVector& CenterA, float RadiusA, const FVector& CenterB, float RadiusB)
{
	const double DX = double(CenterA.X) - CenterB.X;
	const double DY = double(CenterA.Y) - CenterB.Y;
	const double DZ = double(CenterA.Z) - CenterB.Z;
	const double Reach = double(RadiusA) + RadiusB;
	// Comparing squares saves the root. The test is strict: radii 3 and 2 with centres 5 apart
	// give 25 < 25, so spheres that just meet do not touch.
	return Dot(DX, DY, DZ, DX, DY, DZ) < Reach * Reach;
}

bool ProxiesOverlap(const FCollisionProxy& A, const FCollisionProxy& B)
{
	return SpheresTouch(A.Center, A.Radius, B.Center, B.Radius) && TakesPartInQueries(A) && TakesPartInQueries(B) &&
		ResponsesOverlap(A, B);
}

bool BlocksTraceChannel(const FCollisionProxy& Proxy, ECollisionChannel TraceChannel)
{
	return TakesPartInQueries(Proxy) && Proxy.Responses.GetResponse(TraceChannel) == ECR_Block;
}

// Solves |M + t * Delta| = Radius for t, where M runs from the centre to Start. B is half the
// usual linear coefficient, which is why the discriminant has no factor 4. From X 0 along Delta 10
// towards a sphere at 6 with radius 2: C = 32, A = 100, B = -60, the discriminant is 400 and t =
// (60 - 20) / 100 = 0.4, which is X 4.
std::optional<FSegmentEntry> SegmentEntersSphere(
	const FVector& Start, const FVector& Delta, const FVector& Center, float Radius)
{
	// Double precision: world coordinates are large next to the radii we compare them with.
	const double MX = double(Start.X) - Center.X;
	const double MY = double(Start.Y) - Center.Y;
	const double MZ = double(Start.Z) - Center.Z;
	const double C = Dot(MX, MY, MZ, MX, MY, MZ) - double(Radius) * Radius;
	if (C < 0.0)
	{
		return FSegmentEntry{0.0, true};
	}
	const double A = Dot(Delta.X, Delta.Y, Delta.Z, Delta.X, Delta.Y, Delta.Z);
	const double B = Dot(MX, MY, MZ, Delta.X, Delta.Y, Delta.Z);
	// Start is not inside here, so a segment without length or one heading away from the centre
	// cannot enter.
	if (!(A > 0.0) || B > 0.0)
	{
		return std::nullopt;
	}
	const double Discriminant = B * B - A * C;
	if (Discriminant < 0.0)
	{
		return std::nullopt;
	}
	// The smaller root is the way in; the larger one would be the way out.
	const double Time = (-B - std::sqrt(Discriminant)) / A;
	if (!(Time <= 1.0))
	{
		return std::nullopt;
	}
	return FSegmentEntry{std::max(Time, 0.0), false};
}

FTraceHit MakeTraceHit(FCollisionProxyId Id, const FCollisionProxy& Proxy, const FVector& Start, const FVector& Delta,
	const FSegmentEntry& Entry)
{
	// Delta is the whole segment, not a unit direction: time 0.4 on a length of 10 is a distance
	// of 4.
	const double Length = std::sqrt(Dot(Delta.X, Delta.Y, Delta.Z, Delta.X, Delta.Y, Delta.Z));
	const double LocX = Start.X + Entry.Time * Delta.X;
	const double LocY = Start.Y + Entry.Time * Delta.Y;
	const double LocZ = Start.Z + Entry.Time * Delta.Z;
	// Stands in for the normal when the hit lies exactly on the centre, and is itself straight up
	// when Delta is zero.
	const FVector Backwards = UnitOr(-double(Delta.X), -double(Delta.Y), -double(Delta.Z), FVector(0.f, 0.f, 1.f));

	FTraceHit Hit;
	Hit.Proxy = Id;
	Hit.Time = static_cast<float>(Entry.Time);
	Hit.Distance = static_cast<float>(Entry.Time * Length);
	Hit.Location = FVector(static_cast<float>(LocX), static_cast<float>(LocY), static_cast<float>(LocZ));
	Hit.Normal = UnitOr(LocX - Proxy.Center.X, LocY - Proxy.Center.Y, LocZ - Proxy.Center.Z, Backwards);
	Hit.bStartPenetrating = Entry.bStartInside;
	return Hit;
}
