#include "engine/net/NetObjectMap.h"

#include "engine/actor/Actor.h"
#include "engine/net/NetProtocol.h"

uint32 FNetObjectMap::GetId(const AActor* Actor) const
{
	if (!Actor)
	{
		return 0;
	}
	if (Actor->NetIdCache.Map == this && Actor->NetIdCache.Id != 0)
	{
		return Actor->IsPendingKill() ? 0 : Actor->NetIdCache.Id;
	}
	const auto Found = Ids.find(Actor);
	// An address can be reused after its actor was freed: the weak pointer tells the two apart.
	if (Found != Ids.end() && FindActor(Found->second) == Actor)
	{
		Remember(*Actor, Found->second);
		return Found->second;
	}
	if (!bAssignsIds || !IsValid(Actor) || !Actor->GetIsReplicated() || !Actor->HasAuthority())
	{
		return 0;
	}
	const uint32 Id = NextId++;
	++ReferenceEpoch;
	Ids[Actor] = Id;
	Actors[Id] = TWeakObjectPtr<AActor>(const_cast<AActor*>(Actor));
	Remember(*Actor, Id);
	return Id;
}

uint32 FNetObjectMap::GetCachedId(const AActor* Actor) const
{
	return Actor && Actor->NetIdCache.Map == this ? Actor->NetIdCache.Id : 0;
}

void FNetObjectMap::Remember(const AActor& Actor, uint32 Id) const
{
	Actor.NetIdCache = AActor::FNetIdCache{this, Id};
}

void FNetObjectMap::Forget(const AActor* Actor) const
{
	if (Actor && Actor->NetIdCache.Map == this)
	{
		Actor->NetIdCache = AActor::FNetIdCache{};
	}
}

AActor* FNetObjectMap::FindActor(uint32 Id) const
{
	const auto Found = Actors.find(Id);
	return Found == Actors.end() ? nullptr : Found->second.Get();
}

void FNetObjectMap::Register(uint32 Id, AActor* Actor)
{
	if (AActor* Previous = FindActor(Id); Previous != Actor)
	{
		Forget(Previous);
	}
	++ReferenceEpoch;
	Ids[Actor] = Id;
	Actors[Id] = TWeakObjectPtr<AActor>(Actor);
	if (Actor)
	{
		Remember(*Actor, Id);
	}
}

void FNetObjectMap::Remove(const AActor* Actor)
{
	// Also for an actor without an id: its components and those who point at it are written as nothing from now on.
	++ReferenceEpoch;
	const auto Found = Ids.find(Actor);
	if (Found != Ids.end())
	{
		Forget(Actor);
		Actors.erase(Found->second);
		Ids.erase(Found);
	}
}

void FNetObjectMap::Clear()
{
	++ReferenceEpoch;
	for (const auto& Entry : Actors)
	{
		Forget(Entry.second.Get());
	}
	Ids.clear();
	Actors.clear();
	Unresolved.clear();
}

void FNetObjectMap::WriteObject(FNetWriter& Writer, const UObject* Object) const
{
	if (!IsValid(Object))
	{
		NetProtocol::WriteObjectReference(Writer, 0, {});
		return;
	}
	if (const AActor* Actor = Cast<AActor>(Object))
	{
		NetProtocol::WriteObjectReference(Writer, GetId(Actor), {});
		return;
	}
	const AActor* Outer = Cast<AActor>(Object->GetOuter());
	const bool bIsDefaultSubobject = Outer && Outer->GetDefaultSubobjects().Contains(const_cast<UObject*>(Object));
	const uint32 OuterId = bIsDefaultSubobject ? GetId(Outer) : 0;
	// A default subobject's name is given by its constructor, so the pool already holds its text.
	static const std::string NoName;
	NetProtocol::WriteObjectReference(Writer, OuterId, OuterId ? Object->GetFName().ToString().ToStdString() : NoName);
}

bool FNetObjectMap::ReadObject(FNetReader& Reader, UObject*& OutObject)
{
	uint32 Id = 0;
	std::string SubobjectName;
	if (!NetProtocol::ReadObjectReference(Reader, Id, SubobjectName))
	{
		return false;
	}
	OutObject = nullptr;
	if (Id == 0)
	{
		return true;
	}
	AActor* Actor = FindActor(Id);
	if (!Actor)
	{
		Unresolved.push_back(Id);
		return true;
	}
	if (SubobjectName.empty())
	{
		OutObject = Actor;
		return true;
	}
	// Compared as text: names from the network are never interned.
	for (UObject* Subobject : Actor->GetDefaultSubobjects())
	{
		if (Subobject && Subobject->GetName().ToStdString() == SubobjectName)
		{
			OutObject = Subobject;
			return true;
		}
	}
	return true;
}
