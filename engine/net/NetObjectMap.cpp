#include "engine/net/NetObjectMap.h"

#include "engine/actor/Actor.h"
#include "engine/net/NetProtocol.h"

namespace
{
// An actor as its id; any other object as its actor's id and its name when it is one of that actor's default
// subobjects (a component), else as none.
template <class TIdOf>
void WriteReference(FNetWriter& Writer, const UObject* Object, TIdOf&& IdOf)
{
	if (!IsValid(Object))
	{
		NetProtocol::WriteObjectReference(Writer, 0, {});
		return;
	}
	if (const AActor* Actor = Cast<AActor>(Object))
	{
		NetProtocol::WriteObjectReference(Writer, IdOf(Actor), {});
		return;
	}
	const AActor* Outer = Cast<AActor>(Object->GetOuter());
	const bool bIsDefaultSubobject = Outer && Outer->GetDefaultSubobjects().Contains(const_cast<UObject*>(Object));
	const uint32 OuterId = bIsDefaultSubobject ? IdOf(Outer) : 0;
	if (OuterId == 0)
	{
		NetProtocol::WriteObjectReference(Writer, 0, {});
		return;
	}
	// A default subobject's name is given by its constructor, so the pool already holds its text; GetName reads it
	// without interning a name that was not.
	NetProtocol::WriteObjectReference(Writer, OuterId, Object->GetName().ToStdString());
}
}

uint32 FNetObjectMap::GetId(const AActor* Actor) const
{
	if (const uint32 Known = FindId(Actor))
	{
		if (Actor->NetIdCache.Map != this)
		{
			Remember(*Actor, Known);
		}
		return Known;
	}
	if (!WouldAssignId(Actor))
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

uint32 FNetObjectMap::FindId(const AActor* Actor) const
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
	return Found != Ids.end() && FindActor(Found->second) == Actor ? Found->second : 0;
}

bool FNetObjectMap::WouldAssignId(const AActor* Actor) const
{
	return bAssignsIds && IsValid(Actor) && Actor->GetIsReplicated() && Actor->HasAuthority();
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
	WriteReference(Writer, Object, [this](const AActor* Actor) { return GetId(Actor); });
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

void FNetObjectMapReader::WriteObject(FNetWriter& Writer, const UObject* Object) const
{
	WriteReference(Writer, Object, [this](const AActor* Actor) {
		const uint32 Id = Map.FindId(Actor);
		if (Id == 0 && Map.WouldAssignId(Actor))
		{
			bMissed.store(true, std::memory_order_relaxed);
		}
		return Id;
	});
}

bool FNetObjectMapReader::ReadObject(FNetReader&, UObject*& OutObject)
{
	OutObject = nullptr;
	return false;
}
