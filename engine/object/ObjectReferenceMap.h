#pragma once

class FNetReader;
class FNetWriter;
class UClass;
class UObject;

// How references to objects and classes cross the network. The replication layer implements it for each machine:
// the server writes its network ids, a client reads them back into its own objects.
class IObjectReferenceMap
{
public:
	virtual ~IObjectReferenceMap() = default;
	virtual void WriteObject(FNetWriter& Writer, const UObject* Object) const = 0;
	// False when the bytes are malformed. A well-formed reference to an object this machine does not have reads as
	// null; the map remembers it so that the value can be read again once the object arrives.
	virtual bool ReadObject(FNetReader& Reader, UObject*& OutObject) = 0;
	virtual void WriteClass(FNetWriter& Writer, const UClass* Class) const;
	// False when malformed or naming no registered class.
	virtual bool ReadClass(FNetReader& Reader, UClass*& OutClass);
};
