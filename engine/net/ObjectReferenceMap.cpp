#include "engine/object/ObjectReferenceMap.h"

#include "engine/net/NetProtocol.h"
#include "engine/object/Class.h"
#include "engine/object/TypeRegistry.h"

// Classes are immutable and named alike on every machine, so their path is their network identity.
void IObjectReferenceMap::WriteClass(FNetWriter& Writer, const UClass* Class) const
{
	Writer.WriteString(Class ? Class->GetPathName().ToStdString() : std::string());
}

bool IObjectReferenceMap::ReadClass(FNetReader& Reader, UClass*& OutClass)
{
	std::string Path;
	if (!Reader.ReadString(Path, NetProtocol::MaxNameLength))
	{
		return false;
	}
	if (Path.empty())
	{
		OutClass = nullptr;
		return true;
	}
	UClass* Found = FTypeRegistry::Get().FindClassByPath(FString(Path));
	if (!Found)
	{
		return false;
	}
	OutClass = Found;
	return true;
}
