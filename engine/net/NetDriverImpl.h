#pragma once

#include "engine/net/ClientReplicator.h"
#include "engine/net/MessageChannel.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetDriver.h"
#include "engine/net/NetObjectMap.h"
#include "engine/net/RemoteCalls.h"
#include "engine/net/ReplicationLayouts.h"
#include "engine/net/ServerReplicator.h"

#include <memory>
#include <optional>
#include <vector>

class FMachine;

// The network driver of a listen server or of a client, over any transport. The server welcomes each client with
// its map, logs him in once he has loaded it, replicates to him at every flush, and carries remote calls both
// ways. A client that keeps sending malformed or forbidden messages (MaxStrikes at once; one is forgiven for every
// StrikeForgiveSeconds of good traffic), or whose call fails its validation, is disconnected and logged out.
// Each frame the server handles at most MaxMessagesPerFrame of one client's messages, so that a flood from one
// cannot starve the others; the rest wait, up to MaxPendingBytes.
class FNetDriver final : public UNetDriver
{
public:
	static constexpr int32 MaxStrikes = 8;
	static constexpr double StrikeForgiveSeconds = 10.0;
	static constexpr int32 MaxMessagesPerFrame = 64;
	static constexpr size_t MaxPendingBytes = 256 * 1024;

	FNetDriver(FMachine& InMachine, std::unique_ptr<INetTransport> Transport);
	~FNetDriver() override;

	bool InitListen(uint16 Port) override;
	bool InitConnect(const FString& Host, uint16 Port) override;
	bool IsServer() const override { return bServer; }
	void SetWorld(UWorld* InWorld) override;
	void TickDispatch(float DeltaSeconds) override;
	void TickFlush(float DeltaSeconds) override;
	void FlushTransport() override { GetTransport().Flush(); }
	int32 GetFunctionCallspace(AActor* Actor, UFunction* Function) override;
	bool ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms) override;
	void NotifyActorDestroyed(AActor* Actor) override;

	INetTransport& GetTransport() { return Channel.GetTransport(); }
	// Server: the connections of logged-in clients, in arrival order.
	std::vector<UNetConnection*> GetLoggedInConnections() const;
	// Client: its link to the server, null once it is gone.
	UNetConnection* GetServerConnection() const { return ServerConnection.get(); }
	const FNetObjectMap& GetObjectMap() const { return Map; }
	const FClientReplicator* GetClientReplicator() const { return Client ? &*Client : nullptr; }
	FServerReplicator* GetServerReplicator() { return Server ? &*Server : nullptr; }

private:
	void HandleEvent(FTransportEvent& Event);
	void QueueFromClient(UNetConnection& Connection, FTransportEvent& Event);
	void ServeClients();
	void ServeClient(UNetConnection& Connection);
	void HandleServerMessage(
		UNetConnection& Connection, ENetChannel Channel, std::span<const uint8> Data, bool bJoined);
	void HandleClientMessage(ENetChannel Channel, std::span<const uint8> Data, bool bJoined);
	void HandleReady(UNetConnection& Connection, FNetReader& Reader);
	void HandleAck(UNetConnection& Connection, FNetReader& Reader);
	void DropCallBeforeLogin(UNetConnection& Connection);
	void HandleWelcome(FNetReader& Reader);
	void HandleServerLost();
	void Strike(UNetConnection& Connection, const char* What);
	void Close(UNetConnection& Connection, const char* Why);
	void SendWelcome(UNetConnection& Connection);
	void SendToConnections(AActor& Actor, UFunction& Function, void* Parms);
	UNetConnection* FindConnection(FConnectionId Id) const;
	UNetConnection* FindConnection(const UNetConnection* Pointer) const;
	void RemoveClosedConnections();

	FMachine& Machine;
	FEngineLog& Log;
	FMessageChannel Channel;
	bool bServer = false;
	FNetObjectMap Map{true};
	FReplicationLayouts Layouts;
	std::optional<FRemoteCalls> Calls;
	std::optional<FServerReplicator> Server;
	std::optional<FClientReplicator> Client;
	UWorld* World = nullptr;
	uint32 WorldSequence = 0;
	// Both ends number remote functions alike only when their fingerprints agree.
	uint64 FunctionTable = 0;
	// Seconds of dispatch since the driver started: the clock strikes are forgiven by.
	double Now = 0.0;
	std::vector<std::unique_ptr<UNetConnection>> Connections;
	std::unique_ptr<UNetConnection> ServerConnection;
	// Closed connections live one more frame: a logged-out controller still points at its connection until the
	// machine's collection at the end of the frame.
	std::vector<std::unique_ptr<UNetConnection>> Closed;
	std::vector<FTransportEvent> Events;
	FNetWriter Scratch;
};
