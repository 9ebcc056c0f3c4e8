/*
 * Keeps a component's collision sphere in the world's scene in step with its settings and place,
 * and turns changes of overlap into begin and end events. Registering adds a proxy; after that a
 * setting change sends the whole proxy, while a move sends only centre and radius. Both paths end
 * in an overlap lookup when one is needed, which compares what the scene finds with the listed
 * pairs. A pair is listed on both components, and both lists change before either side's event is
 * sent.
 */
#include "engine/actor/PrimitiveComponent.h"

#include "engine/actor/Actor.h"
#include "engine/object/ClassBuilder.h"
#include "engine/world/World.h"
#include "engine/world/collision/CollisionProfile.h"
#include "engine/world/collision/CollisionRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A missing old proxy counts as different, which sends the caller on to update the scene.
// Responses are compared as bytes.
bool SameProxy(const FCollisionProxy* Old, const FCollisionProxy& New)
{
	return Old && Old->Center == New.Center && Old->Radius == New.Radius && Old->ObjectType == New.ObjectType &&
		std::memcmp(&Old->Responses, &New.Responses, sizeof(New.Responses)) == 0 && Old->Enabled == New.Enabled &&
		Old->bGenerateOverlapEvents == New.bGenerateOverlapEvents && Old->Owner == New.Owner;
}
}

IMPLEMENT_CLASS(UPrimitiveComponent, "/Script/Engine")

void UPrimitiveComponent::DescribeClass(TClassBuilder<UPrimitiveComponent>& Class)
{
	Class.Property("OnComponentBeginOverlap", &UPrimitiveComponent::OnComponentBeginOverlap, CPF_BlueprintAssignable)
		.Property("OnComponentEndOverlap", &UPrimitiveComponent::OnComponentEndOverlap, CPF_BlueprintAssignable)
		.Property("OverlappingComponents", &UPrimitiveComponent::OverlappingComponents, CPF_Transient);
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
	CollisionEnabled = NewType;
	UpdateCollision();
}

void UPrimitiveComponent::SetCollisionProfileName(FName ProfileName)
{
	const std::optional<FCollisionProfileSettings> Profile = FindCollisionProfile(ProfileName.ToString().ToStdString());
	if (!Profile)
	{
		GetLog().Warning("{}: unknown collision profile \"{}\"", GetName(), ProfileName.ToString());
		return;
	}
	// All the profile's values are stored before the single update, so the scene never gets a
	// half-applied profile.
	CollisionProfileName = ProfileName;
	CollisionEnabled = Profile->Enabled;
	ObjectType = Profile->ObjectType;
	Responses = Profile->Responses;
	UpdateCollision();
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
	Responses.SetResponse(Channel, NewResponse);
	UpdateCollision();
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
	Responses.SetAllChannels(NewResponse);
	UpdateCollision();
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
	ObjectType = Channel;
	UpdateCollision();
}

void UPrimitiveComponent::SetGenerateOverlapEvents(bool bInGenerateOverlapEvents)
{
	bGenerateOverlapEvents = bInGenerateOverlapEvents;
	UpdateCollision();
}

float UPrimitiveComponent::GetScaledSphereRadius() const
{
	const FVector Scale = GetComponentScale();
	// A sphere cannot stretch, so the smallest axis decides, with mirrored axes counted by size:
	// radius 100 at scale (2, -0.5, 3) gives 50.
	const float AbsMin = std::min({std::fabs(Scale.X), std::fabs(Scale.Y), std::fabs(Scale.Z)});
	return GetCollisionSphereRadius() * AbsMin;
}

FCollisionProxy UPrimitiveComponent::MakeProxy() const
{
	FCollisionProxy Proxy;
	Proxy.Center = GetComponentLocation();
	Proxy.Radius = GetScaledSphereRadius();
	Proxy.ObjectType = ObjectType;
	Proxy.Responses = Responses;
	Proxy.Enabled = CollisionEnabled;
	Proxy.bGenerateOverlapEvents = bGenerateOverlapEvents;
	const AActor* Owner = GetOwner();
	// The proxy names its owner by serial number, with 0 for a component that has no actor.
	Proxy.Owner = Owner ? Owner->GetSerialNumber() : 0;
	return Proxy;
}

void UPrimitiveComponent::OnRegister()
{
	Super::OnRegister();
	if (UWorld* World = GetWorld())
	{
		ProxyId = World->GetCollisionScene().Add(MakeProxy());
		// The proxy enters without an overlap lookup; the first update after this makes it, and no
		// shortcut for unchanged proxies applies until then.
		bOverlapsKnown = false;
		World->RegisterPrimitive(ProxyId, this);
	}
	RefreshTransformInterest();
}

void UPrimitiveComponent::OnUnregister()
{
	// A copy is walked because EndOverlapWith removes entries from the list itself. The pairs end
	// while the proxy is still in the scene and the id still valid.
	for (UPrimitiveComponent* Other : TArray<UPrimitiveComponent*>(OverlappingComponents))
	{
		if (Other)
		{
			EndOverlapWith(Other);
		}
	}
	if (UWorld* World = GetWorld(); World && ProxyId != InvalidCollisionProxyId)
	{
		World->GetCollisionScene().Remove(ProxyId);
		World->UnregisterPrimitive(ProxyId);
	}
	// With the id cleared, a later setting change is only stored; the next OnRegister sends it
	// with a new proxy.
	ProxyId = InvalidCollisionProxyId;
	bOverlapsKnown = false;
	RefreshTransformInterest();
	Super::OnUnregister();
}

// Out of queries a sphere is neither met nor hit, so where it is matters only once a setting brings it back, and
// that sends the whole proxy again.
void UPrimitiveComponent::RefreshTransformInterest()
{
	// Moves are wanted until the first lookup, because a move may be what triggers it, and as long
	// as pairs are listed, because a move may have to end them.
	SetReceivesTransformUpdates(
		!bOverlapsKnown || IsQueryEnabled(CollisionEnabled) || !OverlappingComponents.IsEmpty());
}

void UPrimitiveComponent::OnUpdateTransform()
{
	Super::OnUpdateTransform();
	UpdateCollisionPlace();
}

// A move changes only the sphere's centre and radius: every setting reached the scene when it was set, so the
// scene's copy serves for the rest.
void UPrimitiveComponent::UpdateCollisionPlace()
{
	if (!IsRegistered() || ProxyId == InvalidCollisionProxyId)
	{
		return;
	}
	// Before the first lookup a null world is chosen on purpose: it leads to UpdateCollision,
	// which does not skip the lookup at that stage.
	UWorld* World = bOverlapsKnown ? GetWorld() : nullptr;
	if (!World)
	{
		UpdateCollision();
		return;
	}
	switch (World->GetCollisionScene().Move(ProxyId, GetComponentLocation(), GetScaledSphereRadius()))
	{
	// A proxy the scene does not hold is sent whole. Only Moved calls for a new overlap lookup
	// here; the last two results leave the pairs as they are.
	case FCollisionScene::EMoveResult::Missing: UpdateCollision(); return;
	case FCollisionScene::EMoveResult::Moved: UpdateOverlaps(); return;
	case FCollisionScene::EMoveResult::Unchanged:
	case FCollisionScene::EMoveResult::MovedQuietly: return;
	}
}

void UPrimitiveComponent::UpdateCollision()
{
	// This runs before the early return, so that a setting changed while unregistered still
	// corrects the interest told to the parent.
	RefreshTransformInterest();
	UWorld* World = GetWorld();
	if (!IsRegistered() || !World || ProxyId == InvalidCollisionProxyId)
	{
		return;
	}
	const FCollisionProxy Proxy = MakeProxy();
	FCollisionScene& Scene = World->GetCollisionScene();
	// Pairs are refreshed whenever either side moves, so a proxy left as it was (a sphere turned on the spot)
	// overlaps what it overlapped.
	if (bOverlapsKnown && SameProxy(Scene.Find(ProxyId), Proxy))
	{
		return;
	}
	Scene.Update(ProxyId, Proxy);
	UpdateOverlaps();
}

void UPrimitiveComponent::UpdateOverlaps()
{
	// Set before the interest is refreshed: a component out of queries and without pairs can stop
	// receiving moves from here on.
	bOverlapsKnown = true;
	RefreshTransformInterest();
	// Without overlap events of its own a component overlaps nothing: only pairs it still lists could end.
	if (!bGenerateOverlapEvents && OverlappingComponents.IsEmpty())
	{
		return;
	}
	UWorld* World = GetWorld();
	std::vector<FCollisionProxyId>& Found = World->GetOverlapScratch();
	World->GetCollisionScene().QueryOverlaps(ProxyId, Found);
	if (OverlapsAreUnchanged(*World, Found))
	{
		// The scene is told only when the lookup matched the listed pairs, so what it remembers
		// agrees with them.
		World->GetCollisionScene().RememberOverlapsAsQuiet(ProxyId);
		return;
	}
	// The found ids are turned into a list of our own before any event goes out: a handler may
	// move another component, whose lookup uses the world's scratch list too.
	TArray<UPrimitiveComponent*> Now;
	for (FCollisionProxyId Id : Found)
	{
		UPrimitiveComponent* Other = World->FindPrimitive(Id);
		// Parts of one actor do not report overlapping each other.
		if (Other && Other->GetOwner() != GetOwner())
		{
			Now.Add(Other);
		}
	}
	// Ends go out before begins, and again over a copy, since each end shortens the list.
	for (UPrimitiveComponent* Old : TArray<UPrimitiveComponent*>(OverlappingComponents))
	{
		if (Old && !Now.Contains(Old))
		{
			EndOverlapWith(Old);
		}
	}
	for (UPrimitiveComponent* Other : Now)
	{
		// Checked anew for each entry, because a handler of an earlier event may have begun this
		// pair already or destroyed either side.
		if (!OverlappingComponents.Contains(Other) && IsValid(Other) && IsValid(this))
		{
			BeginOverlapWith(Other);
		}
	}
}

// Most moves keep the pairs they had; telling so takes no copies of either list.
bool UPrimitiveComponent::OverlapsAreUnchanged(const UWorld& World, const std::vector<FCollisionProxyId>& Found) const
{
	int32 Listed = 0;
	for (FCollisionProxyId Id : Found)
	{
		UPrimitiveComponent* Other = World.FindPrimitive(Id);
		if (Other && Other->GetOwner() != GetOwner())
		{
			if (!OverlappingComponents.Contains(Other))
			{
				return false;
			}
			++Listed;
		}
	}
	// Every found component is listed by now, so equal counts mean equal sets. With A and B listed
	// and only A found, 1 differs from 2 and B's overlap must end.
	return Listed == OverlappingComponents.Num();
}

void UPrimitiveComponent::BeginOverlapWith(UPrimitiveComponent* Other)
{
	// The caller has checked this list, but the other side may hold the pair already, hence
	// AddUnique there. Both lists are filled first so that a handler on either side sees the pair.
	OverlappingComponents.Add(Other);
	Other->OverlappingComponents.AddUnique(this);
	RefreshTransformInterest();
	Other->RefreshTransformInterest();
	const FHitResult NoSweep;
	OnComponentBeginOverlap.Broadcast(this, Other->GetOwner(), Other, 0, false, NoSweep);
	// The first event's handlers may have destroyed either component, in which case the other side
	// is not told.
	if (IsValid(Other) && IsValid(this))
	{
		Other->OnComponentBeginOverlap.Broadcast(Other, GetOwner(), this, 0, false, NoSweep);
	}
}

void UPrimitiveComponent::EndOverlapWith(UPrimitiveComponent* Other)
{
	// The pair leaves both lists before the events, so a handler that asks about it finds it gone.
	OverlappingComponents.Remove(Other);
	Other->OverlappingComponents.Remove(this);
	RefreshTransformInterest();
	Other->RefreshTransformInterest();
	OnComponentEndOverlap.Broadcast(this, Other->GetOwner(), Other, 0);
	Other->OnComponentEndOverlap.Broadcast(Other, GetOwner(), this, 0);
}
