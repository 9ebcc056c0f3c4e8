#include "engine/net/transport/ENetLibrary.h"

#include <enet/enet.h>

#include <mutex>

namespace
{
// ENet's init/deinit are process-wide by nature, so the count of users has to be too. This is
// library bookkeeping, not machine state: every machine in the process sees the same library.
struct FENetUsers
{
	std::mutex Mutex;
	int Count = 0;
};

FENetUsers& GetUsers()
{
	static FENetUsers Users;
	return Users;
}
} // namespace

FENetLibraryHandle::FENetLibraryHandle()
{
	FENetUsers& Users = GetUsers();
	std::lock_guard Lock(Users.Mutex);
	if (Users.Count == 0 && enet_initialize() != 0)
	{
		return;
	}
	++Users.Count;
	bReady = true;
}

FENetLibraryHandle::~FENetLibraryHandle()
{
	if (!bReady)
	{
		return;
	}
	FENetUsers& Users = GetUsers();
	std::lock_guard Lock(Users.Mutex);
	if (--Users.Count == 0)
	{
		enet_deinitialize();
	}
}
