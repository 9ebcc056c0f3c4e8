/*
 * Sends hand-built bytes through a connection that is already logged in, both from client to
 * server and from server to client, and checks the receiver's log and state afterwards. The
 * fixture keeps one host actor with Value 3, owned by the first client's controller, as the
 * witness that nothing changed. Table-driven tests send one bad message per case and look for the
 * logged reason; the other tests check when a sender is cut off and that a connection still works
 * after a bad message.
 */
#include "NetTestFixture.h"

#include <functional>

// Whatever a client sends, the server keeps running, changes nothing it should not, and says why it dropped it.
class FHostileInput : public FNetFixture
{
protected:
	void SetUp() override
	{
		StartHost();
		AddClient();
		Pump();
		Actor = SpawnOnHost();
		Actor->Value = 3.0f;
		Actor->SetOwner(ServerControllerOf(*Clients[0]));
		// Lets the actor and its value reach the client, since later tests look up the client's
		// copy and expect 3 there.
		Pump(2);
	}

	// Looked up on every call, because a replaced client gets a new controller and with it
	// possibly another id.
	uint32 ControllerId() { return DriverOf(*Host)->GetObjectMap().GetId(ServerControllerOf(*Clients[0])); }

	// Names the function by its id on the class of what ActorId stands for (the controller when unknown).
	std::vector<uint8> Call(uint32 ActorId, const char* Function, const std::function<void(FNetWriter&)>& Params = {})
	{
		// An id such as 987654 finds no actor. The controller's class then supplies a real
		// function id, so the actor id is the only thing wrong with the message.
		AActor* Target = DriverOf(*Host)->GetObjectMap().FindActor(ActorId);
		const UClass& Class = Target ? *Target->GetClass() : *ServerControllerOf(*Clients[0])->GetClass();
		return CallById(ActorId, RemoteFunctionId(Class, Function), Params);
	}

	// Takes the function id as it is, for ids that no class lookup would give, such as 0xFFFFFFFF.
	static std::vector<uint8> CallById(
		uint32 ActorId, uint32 FunctionId, const std::function<void(FNetWriter&)>& Params = {})
	{
		FNetWriter Writer;
		NetProtocol::WriteRemoteCallHeader(Writer, ActorId, FunctionId);
		// Calling an empty std::function throws, so a call without parameters stops after the
		// header.
		if (Params)
		{
			Params(Writer);
		}
		return Writer.GetData();
	}

	ANetTestActor* Actor = nullptr;
};

TEST_F(FHostileInput, MalformedAndForbiddenMessagesAreDroppedWithAReason)
{
	// Make is a function and not ready-made bytes because the loop replaces the client after each
	// case: ids have to be read when the case runs, not when the table is built.
	struct FCase
	{
		const char* Name;
		std::function<std::vector<uint8>()> Make;
		// A part of the expected log line. A string sent where an int32 belongs still supplies
		// four bytes to read as a number, so that case is reported as bytes left over and not as a
		// malformed parameter.
		const char* Logged;
	};
	// clang-format off
	const std::vector<FCase> Cases = {
		{"empty", [] { return std::vector<uint8>{}; }, "no known kind"},
		{"unknown kind", [] { return std::vector<uint8>{0xEE, 1, 2, 3}; }, "no known kind"},
		{"garbage", [] { return std::vector<uint8>{4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; }, "malformed remote call"},
		{"truncated ready", [] { return std::vector<uint8>{2, 1, 0}; }, "malformed ready"},
		{"truncated call", [this] { auto B = Call(ControllerId(), "Server_Say"); B.pop_back(); return B; }, "malformed remote call"},
		{"missing parameter", [this] { return Call(ControllerId(), "Server_Say"); }, "malformed parameter N"},
		{"parameter of the wrong type", [this] { return Call(ControllerId(), "Server_Say", [](FNetWriter& W) { W.WriteString("not a number at all"); }); }, "bytes after the last parameter"},
		{"trailing bytes", [this] { return Call(ControllerId(), "Server_Say", [](FNetWriter& W) { W.WriteInt32(9); W.WriteUInt8(0); }); }, "bytes after the last parameter"},
		{"unknown actor", [this] { return Call(987654, "Server_Say", [](FNetWriter& W) { W.WriteInt32(9); }); }, "unknown actor 987654"},
		{"unknown function", [this] { return Call(ControllerId(), "Server_Nothing"); }, "has no remote function of that id"},
		{"plain function", [this] { return Call(ControllerId(), "PlainFunction", [](FNetWriter& W) { W.WriteInt32(9); }); }, "has no remote function of that id"},
		{"huge function id", [this] { return CallById(ControllerId(), 0xFFFFFFFFu); }, "has no remote function of that id"},
		{"client call", [this] { return Call(ControllerId(), "Client_Hello", [](FNetWriter& W) { W.WriteInt32(9); }); }, "not a remote call that may arrive here"},
		{"multicast", [this] { return Call(DriverOf(*Host)->GetObjectMap().GetId(Actor), "Net_Ping", [](FNetWriter& W) { W.WriteInt32(9); }); }, "not a remote call that may arrive here"},
		{"server message", [] { FNetWriter W; NetProtocol::WriteWelcome(W, {0, 1, "Elsewhere"}); return W.GetData(); }, "only a server sends"},
		{"truncated acknowledgement", [] { return std::vector<uint8>{6, 1, 0, 0}; }, "a malformed acknowledgement"},
		{"acknowledgement of the future", [] { FNetWriter W; NetProtocol::WriteAck(W, 0x0FFFFFFFu, 0); return W.GetData(); }, "an acknowledgement of a message never sent"},
		{"bad fragment", [] { FNetWriter W; NetProtocol::WriteFragment(W, 10, 4, std::vector<uint8>{1, 2}); return W.GetData(); }, "malformed fragment"},
		{"oversized fragment", [] { FNetWriter W; NetProtocol::WriteFragment(W, 0xFFFFFFF0u, 0, std::vector<uint8>{1, 2}); return W.GetData(); }, "malformed fragment"},
	};
	// clang-format on
	for (const FCase& Case : Cases)
	{
		// Without this, a reason logged by an earlier case with the same text could satisfy the
		// check below.
		Host->GetLog().ClearHistory();
		SendRaw(*Clients[0], Case.Make());
		Pump(1);
		EXPECT_TRUE(Host->GetLog().Contains(Case.Logged)) << Case.Name;
		// In the trailing bytes case the 9 itself is readable, so an empty list also shows that
		// the call does not run before the whole message has been checked.
		EXPECT_TRUE(ServerControllerOf(*Clients[0])->Said.empty()) << Case.Name;
		EXPECT_TRUE(Actor->Pings.empty()) << Case.Name;
		EXPECT_EQ(Actor->Value, 3.0f) << Case.Name;
		// Each case costs the client a strike, so start every case afresh.
		Clients.clear();
		AddClient();
		Pump();
		// The new client has a new controller, so the actor must be handed to it again.
		Actor->SetOwner(ServerControllerOf(*Clients[0]));
	}
}

TEST_F(FHostileInput, OversizedCountsFromTheServerAreMalformedNotAllocations)
{
	FNetDriver* HostDriver = DriverOf(*Host);
	const FConnectionId ToClient = HostDriver->GetLoggedInConnections()[0]->GetTransportId();
	const uint32 ActorId = HostDriver->GetObjectMap().GetId(Actor);
	// This pointer is used through all cases, which works because the loop keeps the same client
	// throughout.
	ANetTestActor* Copy = CopyOf<ANetTestActor>(*Clients[0], *Host, Actor);
	ASSERT_NE(Copy, nullptr);
	struct FCase
	{
		const char* Name;
		std::function<void(FNetWriter&)> Write;
		const char* Logged;
	};
	// The test actor's list: Owner, Value, Label, Numbers, Other, Target; one mask byte.
	// clang-format off
	const std::vector<FCase> Cases = {
		{"properties size", [](FNetWriter& W) { W.WritePackedUInt32(0xFFFFFFF0u); }, "malformed replication message"},
		{"array count", [](FNetWriter& W) {
			 // Numbers is entry 3 of the list, hence the mask bit 1 << 3. Its value is just an
			 // element count of 0xFFFFFFF0 with no elements behind it. The sizes around it are
			 // consistent: one mask byte, one length byte and the value give 2 + Value.Num(), so
			 // only the count is wrong.
			 FNetWriter Value;
			 Value.WritePackedUInt32(0xFFFFFFF0u);
			 W.WritePackedUInt32(2 + static_cast<uint32>(Value.Num()));
			 W.WriteUInt8(1u << 3);
			 W.WritePackedUInt32(static_cast<uint32>(Value.Num()));
			 W.WriteBytes(Value.GetData());
		 }, "a malformed value for"},
		{"value length", [](FNetWriter& W) {
			 // Here the length in front of Numbers is the lie: it claims 0x7FFFFFFF bytes inside a
			 // block declared as 7 bytes long.
			 W.WritePackedUInt32(7);
			 W.WriteUInt8(1u << 3);
			 W.WritePackedUInt32(0x7FFFFFFFu);
			 W.WriteUInt32(0);
		 }, "malformed values for actor"},
		{"a bit past the list", [](FNetWriter& W) {
			 // Five bytes are one mask byte and four of data. The list has six entries, bits 0 to
			 // 5, so bit 7 names no property.
			 W.WritePackedUInt32(5);
			 W.WriteUInt8(1u << 7);
			 W.WriteUInt32(0);
		 }, "malformed values for actor"},
		{"a fixed-size value cut short", [](FNetWriter& W) {
			 // Value is a four-byte float, but after the mask byte only 3 - 1 = 2 bytes remain for
			 // it.
			 W.WritePackedUInt32(3);
			 W.WriteUInt8(1u << 1);
			 W.WriteUInt16(0);
		 }, "malformed values for actor"},
		{"bytes after the values", [](FNetWriter& W) {
			 // Six bytes are the mask, a complete float and one byte too many.
			 W.WritePackedUInt32(6);
			 W.WriteUInt8(1u << 1);
			 W.WriteFloat(9.0f);
			 W.WriteUInt8(0);
		 }, "malformed values for actor"},
	};
	// clang-format on
	for (const FCase& Case : Cases)
	{
		Clients[0]->GetLog().ClearHistory();
		FNetWriter Writer;
		// Takes the number from the connection's own counter and advances it, so that the forged
		// message fits into the sequence and the host's next real message does not reuse its
		// number.
		NetProtocol::WriteReplicationHeader(
			Writer, HostDriver->GetLoggedInConnections()[0]->GetSendState().NextSequence++);
		NetProtocol::WriteUpdatesHeader(Writer, 1);
		Writer.WritePackedUInt32(ActorId);
		Case.Write(Writer);
		HostDriver->GetTransport().Send(ToClient, ENetChannel::Reliable, Writer.GetData());
		Pump(1);
		EXPECT_TRUE(Clients[0]->GetLog().Contains(Case.Logged)) << Case.Name;
		EXPECT_TRUE(Copy->Numbers.IsEmpty()) << Case.Name;
		// The last case carries a well-formed 9 for Value, so this also checks that a block with
		// surplus bytes is not applied in part.
		EXPECT_EQ(Copy->Value, 3.0f) << Case.Name;
	}
}

TEST_F(FHostileInput, AClientThatKeepsSendingGarbageIsDisconnectedAndLoggedOut)
{
	// Each message has an unknown kind and costs one strike, so the loop sends exactly as many as
	// the limit.
	for (int32 I = 0; I < FNetDriver::MaxStrikes; ++I)
	{
		SendRaw(*Clients[0], {0xEE});
	}
	Pump(2);
	EXPECT_TRUE(Host->GetLog().Contains("keeps sending malformed or forbidden messages"));
	// The one left is the host's own controller.
	EXPECT_EQ(ActorsOf<ANetTestController>(*Host).size(), 1u);
	EXPECT_TRUE(DriverOf(*Host)->GetLoggedInConnections().empty());
	// Everything else on the server is as it was.
	EXPECT_EQ(Actor->Value, 3.0f);
	EXPECT_FALSE(Actor->IsPendingKill());
}

TEST_F(FHostileInput, AMalformedReplicationMessageOnAClientIsDroppedAndTheClientGoesOn)
{
	FNetDriver* ClientDriver = DriverOf(*Clients[0]);
	FNetDriver* HostDriver = DriverOf(*Host);
	const FConnectionId ToClient = HostDriver->GetLoggedInConnections()[0]->GetTransportId();
	const uint32 ActorId = HostDriver->GetObjectMap().GetId(Actor);
	FNetWriter Writer;
	NetProtocol::WriteReplicationHeader(Writer, HostDriver->GetLoggedInConnections()[0]->GetSendState().NextSequence++);
	// The header announces two updates, but the block of only one actor follows.
	NetProtocol::WriteUpdatesHeader(Writer, 2);
	// A mask of four bytes where the class has one.
	Writer.WritePackedUInt32(ActorId);
	Writer.WritePackedUInt32(8);
	Writer.WriteUInt32(1u << 30);
	Writer.WriteUInt32(0);
	HostDriver->GetTransport().Send(ToClient, ENetChannel::Reliable, Writer.GetData());
	Pump(1);
	EXPECT_TRUE(Clients[0]->GetLog().Contains("malformed values for actor"));
	ASSERT_NE(ClientDriver->GetServerConnection(), nullptr);
	// Differs from the 3 the copy already holds, so the check below passes only if a genuine
	// update still gets through after the bad message.
	Actor->Value = 4.0f;
	Pump(2);
	EXPECT_EQ(CopyOf<ANetTestActor>(*Clients[0], *Host, Actor)->Value, 4.0f);
}
