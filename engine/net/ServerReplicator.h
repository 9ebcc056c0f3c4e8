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
// what it was at the previous flush; the properties that changed are marked dirty for every connection that has
// the actor. A connection that lacks a relevant actor is sent it at once, reliably (a spawn with every value);
// then, within its bandwidth budget and most pressing first (longest unsent, owned by the viewer), the dirty
// properties of its actors go unreliably with their current values, consecutive updates under one record header.
// What a lost or unacknowledged update carried is marked dirty again: a client that falls behind lacks only the
// latest values, never a spawn or a destroy, and nothing queues up for it.
class FServerReplicator
{
public:
	static constexpr double ResendAfterSeconds = 0.5;
	// Unacknowledged messages remembered per connection; the oldest beyond that counts as lost.
	static constexpr size_t MaxInFlight = 256;
	// How far behind the latest acknowledged message one still unacknowledged may be before it counts as lost.
	static constexpr uint32 AckWindow = 32;
	// The most of its budget a connection may save up while it has nothing to send.
	static constexpr double MaxSavedSeconds = 0.25;
	// Actors the viewer owns (his controller, his pawns) come this much sooner.
	static constexpr float OwnedPriority = 4.0f;

	FServerReplicator(FEngineLog& InLog, FNetObjectMap& InMap, FReplicationLayouts& InLayouts,
		FMessageChannel& InChannel, int32 InBytesPerSecond);

	void Flush(UWorld& World, const std::vector<UNetConnection*>& Connections, float DeltaSeconds);
	// The client has the message Latest and those of the Earlier bits (bit I: Latest - 1 - I); false when it
	// acknowledges a message never sent to it.
	bool ReceiveAck(UNetConnection& Connection, uint32 Latest, uint32 Earlier);
	// Before a remote call on the actor goes to the connection: the connection must have the actor.
	void OpenNow(UNetConnection& Connection, AActor& Actor);
	// The actor is going away: every connection that has it is told at once.
	void NotifyDestroyed(const AActor& Actor, const std::vector<UNetConnection*>& Connections);

	static bool IsRelevant(const AActor& Actor, const UNetConnection& Connection);

private:
	struct FCandidate
	{
		const AActor* Actor = nullptr;
		uint32 ActorId = 0;
		float Priority = 0.0f;
	};

	void FlushActor(const AActor& Actor, uint32 ActorId, const std::vector<UNetConnection*>& Connections);
	// Serialises the actor into Values and Ends; the bits of what differs from its values at the last flush.
	FPropertyBits SerialiseAndCompare(const AActor& Actor, uint32 ActorId);
	void Serialise(const AActor& Actor);
	FActorValues& SharedFor(uint32 ActorId);
	float PriorityFor(const AActor& Actor, const FSentActorState& State, const UNetConnection& Connection) const;
	// Sends the connection's most pressing dirty actors while its allowance lasts.
	void SendUpdates(UNetConnection& Connection, std::vector<FCandidate>& Candidates);
	void WriteSpawn(UNetConnection& Connection, const AActor& Actor, uint32 ActorId);
	// An entry of an Updates record: the actor's id and the values of the Dirty properties.
	void WriteUpdate(const AActor& Actor, uint32 ActorId, FPropertyBits Dirty);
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
	double BytesPerSecond;
	// Seconds of flushes since the replicator started.
	double Now = 0.0;
	// By actor id (the server hands ids out densely from 1): the values every connection is measured against.
	std::vector<FActorValues> Shared;
	// The actor being replicated: its layout, its values end to end, and where each ends.
	const std::vector<const FProperty*>* Layout = nullptr;
	FNetWriter Values;
	std::vector<uint32> Ends;
	std::vector<uint32> Indices;
	// Per connection of the flush, in its order: the actors it lacks values of.
	std::vector<std::vector<FCandidate>> Candidates;
	FNetWriter Record;
};
