#pragma once

// Keeps the ENet library initialised while at least one holder exists, so several transports
// (server and clients in one process) can come and go in any order.
class FENetLibraryHandle
{
public:
	FENetLibraryHandle();
	~FENetLibraryHandle();
	FENetLibraryHandle(const FENetLibraryHandle&) = delete;
	FENetLibraryHandle& operator=(const FENetLibraryHandle&) = delete;

	bool IsReady() const { return bReady; }

private:
	bool bReady = false;
};
