/*
 * Checks the bytes of replication messages by sending hand-written ones from the host to its
 * client and watching the client's copies and log. Sequence numbers come from the connection's own
 * send state and ids from the host's object map, so the client takes the messages as part of the
 * stream it is already reading. The last test needs no session: it compares the encoded size of
 * property types with the size the protocol assumes for them.
 */
#include "NetTestFixture.h"

#include "engine/net/NetProtocol.h"
#include "engine/object/Property.h"

// What the compact replication record relies on, and what it lets a client do with what it cannot read.
class FReplicationWire : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		AddClient();
		Pump();
		Actor = SpawnOnHost();
		Actor->Value = 3.0f;
		Pump(2);
	}

	// Lives in the host's world and is already known to the client when a test starts. The test
	// that travels spawns another one for the new world.
	ANetTestActor* Actor = nullptr;
};

TEST_F(FReplicationWire, SeveralActorsShareOneUpdatesRecordAndAnUnknownOneIsPassedOver)
{
	ANetTestActor* Second = SpawnOnHost();
	Pump(2);
	FNetDriver* HostNet = DriverOf(*Host);
	// Value is the test actor's second property: mask bit 1, a float without a length.
	const auto Entry = [](FNetWriter& W, uint32 Id, float Value) {
		W.WritePackedUInt32(Id);
		// The size of the rest of the entry: one mask byte and four bytes of float. It lets a
		// reader step over an entry whose id it does not know.
		W.WritePackedUInt32(5);
		W.WriteUInt8(1u << 1);
		W.WriteFloat(Value);
	};
	FNetWriter Writer;
	// The number is taken from the counter and moves it on, so the host's next real message does
	// not reuse it.
	NetProtocol::WriteReplicationHeader(Writer, HostNet->GetLoggedInConnections()[0]->GetSendState().NextSequence++);
	NetProtocol::WriteUpdatesHeader(Writer, 3);
	Entry(Writer, HostNet->GetObjectMap().GetId(Actor), 7.0f);
	// The unknown id sits between two known ones, so the last value arrives only if exactly this
	// entry was skipped.
	Entry(Writer, 987654, 8.0f);
	Entry(Writer, HostNet->GetObjectMap().GetId(Second), 9.0f);
	HostNet->GetTransport().Send(
		HostNet->GetLoggedInConnections()[0]->GetTransportId(), ENetChannel::Reliable, Writer.GetData());
	Pump(1);
	// Only the copy changes; the host's actor still holds 3.
	EXPECT_EQ(CopyOf<ANetTestActor>(*Clients[0], *Host, Actor)->Value, 7.0f);
	EXPECT_EQ(CopyOf<ANetTestActor>(*Clients[0], *Host, Second)->Value, 9.0f);
	EXPECT_FALSE(Clients[0]->GetLog().Contains("malformed"));
}

TEST_F(FReplicationWire, AnUpdatesRecordOfNoEntriesIsMalformed)
{
	FNetDriver* HostNet = DriverOf(*Host);
	FNetWriter Writer;
	NetProtocol::WriteReplicationHeader(Writer, HostNet->GetLoggedInConnections()[0]->GetSendState().NextSequence++);
	NetProtocol::WriteUpdatesHeader(Writer, 0);
	HostNet->GetTransport().Send(
		HostNet->GetLoggedInConnections()[0]->GetTransportId(), ENetChannel::Reliable, Writer.GetData());
	Pump(1);
	EXPECT_TRUE(Clients[0]->GetLog().Contains("malformed replication message"));
	// The refused message does not end the session: an ordinary change made afterwards still
	// arrives.
	Actor->Value = 5.0f;
	Pump(2);
	EXPECT_EQ(CopyOf<ANetTestActor>(*Clients[0], *Host, Actor)->Value, 5.0f);
}

TEST_F(FReplicationWire, AnUpdateFromTheWorldBeforeTheLastWelcomeIsIgnored)
{
	FNetDriver* HostNet = DriverOf(*Host);
	// NextSequence is the number not yet used, so one less is the last message of the old world.
	const uint32 LastOfOldWorld = HostNet->GetLoggedInConnections()[0]->GetSendState().NextSequence - 1;
	Host->ServerTravel(std::string(NetTestMap) + "?listen");
	Pump(30);
	ANetTestActor* Fresh = SpawnOnHost();
	Fresh->Value = 2.0f;
	Pump(2);
	ASSERT_EQ(HostNet->GetLoggedInConnections().size(), 1u);
	ANetTestActor* Copy = CopyOf<ANetTestActor>(*Clients[0], *Host, Fresh);
	ASSERT_NE(Copy, nullptr);
	// An update sent before the travel, overtaken by everything since, for an id the new world gave again.
	FNetWriter Writer;
	NetProtocol::WriteReplicationHeader(Writer, LastOfOldWorld);
	NetProtocol::WriteUpdatesHeader(Writer, 1);
	Writer.WritePackedUInt32(HostNet->GetObjectMap().GetId(Fresh));
	Writer.WritePackedUInt32(5);
	Writer.WriteUInt8(1u << 1);
	Writer.WriteFloat(99.0f);
	HostNet->GetTransport().Send(
		HostNet->GetLoggedInConnections()[0]->GetTransportId(), ENetChannel::Unreliable, Writer.GetData());
	Pump(2);
	// Had the old message been applied, this would read 99.
	EXPECT_EQ(Copy->Value, 2.0f);
}

namespace
{
// Writes one value the way replication would and returns its type with the number of bytes
// written. The empty object map is enough because none of the types passed in refers to an object.
template <class V>
std::pair<const FPropertyType*, size_t> EncodedSize(V Value)
{
	FNetObjectMap Map{false};
	FNetWriter Writer;
	PropertyTypeOf<V>()->NetSerialize(Writer, &Value, Map);
	return {PropertyTypeOf<V>(), Writer.Num()};
}
}

TEST(ReplicationWireFormat, TypesSentWithoutALengthAlwaysEncodeToTheirFixedSize)
{
	// An encoding that shrinks small numbers would give the largest uint32 and a negative int32 a
	// different size, so these values would expose it.
	const std::vector<std::pair<const FPropertyType*, size_t>> Cases = {
		EncodedSize(true),
		EncodedSize(uint8{200}),
		EncodedSize(int32{-7}),
		EncodedSize(uint32{0xFFFFFFFFu}),
		EncodedSize(1.5f),
		EncodedSize(FVector(1.0f, 2.0f, 3.0f)),
		EncodedSize(FRotator(1.0f, 2.0f, 3.0f)),
		EncodedSize(FQuat(0.0f, 0.0f, 0.0f, 1.0f)),
		EncodedSize(FColor(1, 2, 3, 4)),
	};
	for (const auto& [Type, Size] : Cases)
	{
		EXPECT_EQ(NetProtocol::FixedNetSize(*Type), Size) << Type->TypeName;
	}
	for (const FPropertyType* Variable :
		{PropertyTypeOf<FString>(), PropertyTypeOf<TArray<int32>>(), PropertyTypeOf<AActor*>()})
	{
		// Zero means that the size depends on the value, so such a type cannot go without a
		// length.
		EXPECT_EQ(NetProtocol::FixedNetSize(*Variable), 0u) << Variable->TypeName;
	}
}
