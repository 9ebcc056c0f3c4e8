#pragma once

#include "engine/net/NetConnection.h"
#include "engine/net/transport/NetBuffer.h"

#include <vector>

class AActor;
class FEngineLog;
class FMessageChannel;
class FNetObjectMap;
class FProperty;
class FReplicationLayouts;
class UWorld;

// The server's half of replication. Each flush serialises every replicated actor once and compares it once with
// what it was at the previous flush; each connection is sent the actors it does not have yet (a spawn with every
// value) and the values that differ from what it was last sent (an update). Connections that hold the previous
// values share them. Records are batched per connection into messages within the transport's limit, consecutive
// updates under one record header. Spawns and destroys go reliably; updates go unreliably, and the properties of
// an update that is lost, or unacknowledged for ResendAfterSeconds, go again with their values of that moment.
class FServerReplicator
{
public:
	static constexpr double ResendAfterSeconds = 0.5;
	// Unacknowledged messages remembered per connection; the oldest beyond that counts as lost.
	static constexpr size_t MaxInFlight = 256;
	// How far behind the latest acknowledged message one still unacknowledged may be before it counts as lost.
	static constexpr uint32 AckWindow = 32;

	FServerReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts, FMessageChannel& InChannel);

	// Now: seconds on the driver's clock, by which unacknowledged messages time out.
	void Flush(UWorld& World, const std::vector<UNetConnection*>& Connections, double Now);
	// The client has the message Latest and those of the Earlier bits (bit I: Latest - 1 - I); false when it
	// acknowledges a message never sent to it.
	bool ReceiveAck(UNetConnection& Connection, uint32 Latest, uint32 Earlier);
	// Before a remote call on the actor goes to the connection: the connection must have the actor.
	void OpenNow(UNetConnection& Connection, AActor& Actor);
	// The actor is going away: every connection that has it is told at once.
	void NotifyDestroyed(const AActor& Actor, const std::vector<UNetConnection*>& Connections);

	static bool IsRelevant(const AActor& Actor, const UNetConnection& Connection);

private:
	// The values every connection at Version holds.
	struct FSharedValues
	{
		FActorValues Values;
		uint32 Version = 0;
	};

	void FlushActor(const AActor& Actor, uint32 ActorId, const std::vector<UNetConnection*>& Connections);
	// Writes the update a connection needs into Record; false when it has every current value.
	bool WriteUpdateFor(uint32 ActorId, FSentActorState& State, uint32 SharedVersion, bool bSharedChanged);
	// The properties to send: Changed and those to resend, ascending.
	const std::vector<uint32>& WithResent(const std::vector<uint32>& Changed, FPropertyBits Resend);
	void Serialise(const AActor& Actor);
	FSharedValues& SharedFor(uint32 ActorId);
	// Fills OutChanged with the properties whose current values differ from Sent; false when none does.
	bool FindChanged(const FActorValues& Sent, std::vector<uint32>& OutChanged) const;
	void WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId);
	// An entry of an Updates record: the actor's id and the listed values.
	void WriteUpdate(uint32 ActorId, const std::vector<uint32>& Indices);
	void Remember(FSentActorState& State, uint32 Version) const;
	// Record is a whole record for the reliable batch, or an update entry, which joins an open Updates record.
	void AppendToBatch(UNetConnection& Connection);
	void AppendUpdate(UNetConnection& Connection, uint32 ActorId, FPropertyBits Bits);
	void AppendEntry(UNetConnection& Connection, FReplicationBatch& Batch);
	void StartBatch(UNetConnection& Connection, FReplicationBatch& Batch);
	void SendBatch(UNetConnection& Connection);
	void SendBatch(UNetConnection& Connection, FReplicationBatch& Batch, ENetChannel Channel);
	// Messages past their time, or beyond what is remembered, count as lost.
	void ExpireInFlight(UNetConnection& Connection);
	void MarkLost(UNetConnection& Connection, const FInFlightMessage& Message);

	FEngineLog& Log;
	FNetObjectMap& Map;
	FReplicationLayouts& Layouts;
	FMessageChannel& Channel;
	// By actor id: the server hands ids out densely from 1.
	std::vector<FSharedValues> Shared;
	// The actor being replicated: its layout, its values end to end, and where each ends.
	const std::vector<const FProperty*>* Layout = nullptr;
	FNetWriter Values;
	std::vector<uint32> Ends;
	// Properties changed since the shared values, and since a connection's own.
	std::vector<uint32> SharedChanged;
	std::vector<uint32> OwnChanged;
	std::vector<uint32> AllIndices;
	std::vector<uint32> ToSend;
	FPropertyBits RecordBits = 0;
	double Now = 0.0;
	FNetWriter Record;
};
