/*
 * Runs one machine's end of the network as a server or a client, depending on whether InitListen
 * or InitConnect set it up. TickDispatch polls the transport: a client handles each message at
 * once, a server queues it per connection and serves a limited number per frame. Joining goes
 * welcome, map load, ready, login, and SetWorld on a server starts that over for each open
 * connection. Bad client messages collect strikes until the connection is closed. Closed
 * connections stay in Closed until the next dispatch, so pointers to them hold for the frame.
 */
#include "engine/net/NetDriverImpl.h"

#include "engine/framework/Machine.h"
#include "engine/framework/PlayerController.h"
#include "engine/net/NetOwnership.h"
#include "engine/world/World.h"

#include <algorithm>

// Neither role is set up yet: until InitListen or InitConnect fills Calls, GetFunctionCallspace
// answers Local and ProcessRemoteFunction returns false.
FNetDriver::FNetDriver(FMachine& InMachine, std::unique_ptr<INetTransport> Transport)
	: Machine(InMachine)
	, Log(InMachine.GetLog())
	, Channel(std::move(Transport), InMachine.GetLog())
	, Layouts(InMachine.GetLog())
{
}

FNetDriver::~FNetDriver()
{
	for (const auto& Connection : Connections)
	{
		GetTransport().Disconnect(Connection->GetTransportId());
	}
	if (ServerConnection)
	{
		GetTransport().Disconnect(ServerConnection->GetTransportId());
	}
}

bool FNetDriver::InitListen(uint16 Port)
{
	if (!GetTransport().Listen(Port))
	{
		Log.Error("cannot listen on port {}", Port);
		return false;
	}
	bServer = true;
	Map.SetAssignsIds(true);
	Calls.emplace(Log, Map, true);
	// Goes out in each welcome, so that a client whose remote functions are numbered differently
	// can leave before calls are misread.
	FunctionTable = FRemoteFunctionTable::Fingerprint();
	Server.emplace(Log, Map, Layouts, Channel, Machine.GetSettings().NetBytesPerSecondPerClient,
		Machine.GetSettings().NetFlushWorkers);
	Log.Log("listening on port {}", Port);
	return true;
}

bool FNetDriver::InitConnect(const FString& Host, uint16 Port)
{
	const FConnectionId Id = GetTransport().Connect(Host.ToStdString(), Port);
	// A nonzero id means only that the attempt has begun; the link is up once the Connected event
	// reaches HandleEvent.
	if (Id == 0)
	{
		Log.Warning("cannot reach {}:{}", Host, Port);
		return false;
	}
	bServer = false;
	Map.SetAssignsIds(false);
	ServerConnection = std::make_unique<UNetConnection>(Id);
	Calls.emplace(Log, Map, false);
	FunctionTable = FRemoteFunctionTable::Fingerprint();
	Client.emplace(Log, Map, Layouts);
	Client->SetServerConnection(ServerConnection.get());
	Log.Log("connecting to {}:{}", Host, Port);
	return true;
}

void FNetDriver::SetWorld(UWorld* InWorld)
{
	World = InWorld;
	if (Client)
	{
		Client->SetWorld(InWorld);
		return;
	}
	// Replication starts over: every client is sent the new map and logs in again once he has it.
	++WorldSequence;
	Map.Clear();
	for (const auto& Connection : Connections)
	{
		Connection->GetOpenActors().Clear();
		Connection->GetSendState().InFlight.clear();
		Connection->SetLoggedIn(false);
		// Cleared so that a later close does not log out a controller of the world just left.
		Connection->SetPlayerController(nullptr);
		if (Connection->IsOpen())
		{
			// The welcome carries the WorldSequence raised above, and HandleReady compares the
			// answer with it: a client ready for world 3 is ignored once the server is at 4.
			SendWelcome(*Connection);
		}
	}
}

void FNetDriver::TickDispatch(float DeltaSeconds)
{
	Now += DeltaSeconds;
	Closed.clear();
	GetTransport().Poll(Events);
	for (FTransportEvent& Event : Events)
	{
		HandleEvent(Event);
	}
	// A client handles what arrived at once: its bytes (a join's spawns run to megabytes) are not kept all frame.
	Events.clear();
	if (bServer)
	{
		ServeClients();
	}
	// Removal waits until here because Close only marks a connection: ServeClients may be walking
	// the list when it is called.
	RemoveClosedConnections();
}

void FNetDriver::HandleEvent(FTransportEvent& Event)
{
	if (!bServer)
	{
		// ServerConnection is null once HandleServerLost has run; the remaining events of that
		// poll are then ignored.
		if (!ServerConnection || Event.Connection != ServerConnection->GetTransportId())
		{
			return;
		}
		if (Event.Type == FTransportEvent::EType::Connected)
		{
			Log.Log("connected to the server");
		}
		else if (Event.Type == FTransportEvent::EType::Disconnected)
		{
			HandleServerLost();
		}
		else
		{
			HandleClientMessage(Event.Channel, Event.Data, false);
		}
		return;
	}
	switch (Event.Type)
	{
	case FTransportEvent::EType::Connected:
		Connections.push_back(std::make_unique<UNetConnection>(Event.Connection));
		Log.Log("client {} connected", Event.Connection);
		SendWelcome(*Connections.back());
		break;
	case FTransportEvent::EType::Disconnected:
		if (UNetConnection* Connection = FindConnection(Event.Connection))
		{
			Log.Log("client {} left", Event.Connection);
			// Only marked: ServeClient goes on with the messages already queued and closes the
			// connection when they run out.
			Connection->MarkPeerGone();
		}
		break;
	case FTransportEvent::EType::Received:
		if (UNetConnection* Connection = FindConnection(Event.Connection); Connection && !Connection->IsClosing())
		{
			QueueFromClient(*Connection, Event);
		}
		break;
	}
}

void FNetDriver::QueueFromClient(UNetConnection& Connection, FTransportEvent& Event)
{
	// A message that brings the total exactly to MaxPendingBytes still fits. Beyond that the
	// channel decides: a reliable one closes the connection, an unreliable one is counted and
	// dropped.
	if (Connection.GetIncomingBytes() + Event.Data.size() <= MaxPendingBytes)
	{
		Connection.PushIncoming(Event.Channel, std::move(Event.Data));
		return;
	}
	if (Event.Channel == ENetChannel::Reliable)
	{
		// A reliable message cannot be dropped without breaking what the client was promised.
		Close(Connection, "it sends more than the server can take");
		return;
	}
	Connection.CountOverflow();
}

void FNetDriver::ServeClients()
{
	for (const auto& Connection : Connections)
	{
		ServeClient(*Connection);
	}
}

void FNetDriver::ServeClient(UNetConnection& Connection)
{
	if (const uint32 Dropped = Connection.TakeOverflow())
	{
		Log.Warning("client {} sends faster than the server handles; {} unreliable messages dropped",
			Connection.GetTransportId(), Dropped);
	}
	// Messages beyond MaxMessagesPerFrame wait for the next frame, so one busy client cannot hold
	// up the others; a message that gets the connection closed ends the loop at once.
	for (int32 Handled = 0;
		 Handled < MaxMessagesPerFrame && !Connection.IsClosing() && !Connection.GetIncoming().empty(); ++Handled)
	{
		UNetConnection::FIncoming Message = Connection.PopIncoming();
		const int32 StrikesBefore = Connection.GetStrikes();
		HandleServerMessage(Connection, Message.Channel, Message.Data, false);
		if (Connection.GetStrikes() <= StrikesBefore)
		{
			Connection.NoteGoodMessage(Now, StrikeForgiveSeconds);
		}
	}
	// The peer has left and its queue is empty. The transport reported the departure itself, so
	// the connection is marked without a Disconnect.
	if (Connection.IsPeerGone() && Connection.GetIncoming().empty())
	{
		Connection.MarkClosing();
	}
}

// Handles one client message according to its kind. bJoined is true when the data was put together
// from fragments, the one case where this method calls itself.
void FNetDriver::HandleServerMessage(
	UNetConnection& Connection, ENetChannel ChannelKind, std::span<const uint8> Data, bool bJoined)
{
	FNetReader Reader(Data);
	NetProtocol::EMessageKind Kind{};
	if (!NetProtocol::ReadKind(Reader, Kind))
	{
		Strike(Connection, "a message of no known kind");
		return;
	}
	switch (Kind)
	{
	case NetProtocol::EMessageKind::Ready: HandleReady(Connection, Reader); return;
	case NetProtocol::EMessageKind::RemoteCall:
	{
		if (!Connection.IsLoggedIn())
		{
			DropCallBeforeLogin(Connection);
			return;
		}
		// Throws away a mark left from before this call, so that the check after Receive sees only
		// what this call's body refused.
		Connection.TakeRefusedCall();
		const FRemoteCalls::EReceived Result = Calls->Receive(Reader, &Connection);
		if (Result == FRemoteCalls::EReceived::Refused)
		{
			Strike(Connection, "a refused remote call");
		}
		else if (Result == FRemoteCalls::EReceived::ValidationFailed)
		{
			Close(Connection, "a remote call failed its validation");
		}
		else if (Connection.TakeRefusedCall())
		{
			Strike(Connection, "a request the game's rules refused");
		}
		return;
	}
	case NetProtocol::EMessageKind::Fragment:
	{
		// A joined message may not itself be a fragment: that keeps the nesting to one level and
		// stops Accept from overwriting the buffer that Data points into.
		if (ChannelKind != ENetChannel::Reliable || bJoined)
		{
			Strike(Connection, "a misplaced fragment");
			return;
		}
		if (!Connection.IsLoggedIn())
		{
			// Nothing a client sends before he logs in needs more than one message: reassembly would let a
			// stranger make the server hold megabytes.
			Connection.GetAssembler().Reset();
			// Between two worlds this can be the tail of a message sent before the change, so it
			// costs no strike.
			if (!Connection.HasLoggedIn())
			{
				Strike(Connection, "a fragment before logging in");
			}
			return;
		}
		const FFragmentAssembler::EResult Result = Connection.GetAssembler().Accept(Reader);
		if (Result == FFragmentAssembler::EResult::Malformed)
		{
			Strike(Connection, "a malformed fragment");
		}
		else if (Result == FFragmentAssembler::EResult::Complete)
		{
			HandleServerMessage(Connection, ENetChannel::Reliable, Connection.GetAssembler().GetMessage(), true);
		}
		return;
	}
	case NetProtocol::EMessageKind::Ack: HandleAck(Connection, Reader); return;
	case NetProtocol::EMessageKind::Welcome:
	case NetProtocol::EMessageKind::Replication: Strike(Connection, "a message only a server sends"); return;
	}
}

void FNetDriver::HandleAck(UNetConnection& Connection, FNetReader& Reader)
{
	uint32 Latest = 0;
	uint32 Earlier = 0;
	if (!NetProtocol::ReadAck(Reader, Latest, Earlier))
	{
		Strike(Connection, "a malformed acknowledgement");
		return;
	}
	// An acknowledgement that comes between two worlds can refer to messages SetWorld has
	// forgotten, so until the client logs in again it is ignored without a strike.
	if (Connection.IsLoggedIn() && !Server->ReceiveAck(Connection, Latest, Earlier))
	{
		Strike(Connection, "an acknowledgement of a message never sent");
	}
}

void FNetDriver::DropCallBeforeLogin(UNetConnection& Connection)
{
	if (Connection.HasLoggedIn())
	{
		// Sent for the world the server has just left: the client learns of the new one and logs in again.
		Log.Log(
			"client {} is loading the new map; a remote call for the old one is dropped", Connection.GetTransportId());
		return;
	}
	Strike(Connection, "a remote call before logging in");
}

void FNetDriver::HandleReady(UNetConnection& Connection, FNetReader& Reader)
{
	NetProtocol::FReady Ready;
	if (!NetProtocol::ReadReady(Reader, Ready))
	{
		Strike(Connection, "a malformed ready message");
		return;
	}
	if (Ready.WorldSequence != WorldSequence || Connection.IsLoggedIn())
	{
		// Ready for a map the server has since left, or said twice: nothing to do.
		return;
	}
	APlayerController* Controller = Machine.LoginRemotePlayer(&Connection);
	if (!Controller)
	{
		Close(Connection, "the login was refused");
		return;
	}
	Connection.SetPlayerController(Controller);
	Connection.SetLoggedIn(true);
	Log.Log("client {} logged in as {}", Connection.GetTransportId(), Controller->GetName());
}

// The client's counterpart of HandleServerMessage. No strikes are counted here: a malformed
// message is dropped, or the rest of it for replication, and the connection stays.
void FNetDriver::HandleClientMessage(ENetChannel ChannelKind, std::span<const uint8> Data, bool bJoined)
{
	FNetReader Reader(Data);
	NetProtocol::EMessageKind Kind{};
	if (!NetProtocol::ReadKind(Reader, Kind))
	{
		Log.Warning("a message of no known kind from the server; dropped");
		return;
	}
	switch (Kind)
	{
	case NetProtocol::EMessageKind::Welcome: HandleWelcome(Reader); return;
	case NetProtocol::EMessageKind::Replication:
		if (!Client->Receive(Reader))
		{
			Log.Warning("a malformed replication message from the server; the rest of it is dropped");
		}
		return;
	case NetProtocol::EMessageKind::RemoteCall: Calls->Receive(Reader, nullptr); return;
	case NetProtocol::EMessageKind::Fragment:
	{
		FFragmentAssembler& Assembler = ServerConnection->GetAssembler();
		const FFragmentAssembler::EResult Result = ChannelKind == ENetChannel::Reliable && !bJoined
			? Assembler.Accept(Reader)
			: FFragmentAssembler::EResult::Malformed;
		if (Result == FFragmentAssembler::EResult::Malformed)
		{
			Log.Warning("a malformed fragment from the server; dropped");
		}
		else if (Result == FFragmentAssembler::EResult::Complete)
		{
			HandleClientMessage(ENetChannel::Reliable, Assembler.GetMessage(), true);
		}
		return;
	}
	case NetProtocol::EMessageKind::Ready:
	case NetProtocol::EMessageKind::Ack:
		Log.Warning("a message only a client sends arrived from the server; dropped");
		return;
	}
}

void FNetDriver::HandleWelcome(FNetReader& Reader)
{
	NetProtocol::FWelcome Welcome;
	if (!NetProtocol::ReadWelcome(Reader, Welcome))
	{
		Log.Warning("a malformed welcome from the server; dropped");
		return;
	}
	// Remote functions are named by number, so with a different table a call could run the wrong
	// function.
	if (Welcome.FunctionTable != FunctionTable)
	{
		Log.Error("the server numbers its remote functions otherwise than this build; leaving");
		GetTransport().Disconnect(ServerConnection->GetTransportId());
		HandleServerLost();
		return;
	}
	Log.Log("the server plays {}", Welcome.MapName);
	Machine.LoadMapAsClient(FString(Welcome.MapName));
	Scratch.Reset();
	// Ready is sent after the map load returns and repeats the welcome's number, so the server can
	// tell which world it answers.
	NetProtocol::WriteReady(Scratch, NetProtocol::FReady{Welcome.WorldSequence});
	Channel.Send(ServerConnection->GetTransportId(), ENetChannel::Reliable, Scratch.GetData());
}

void FNetDriver::HandleServerLost()
{
	Log.Warning("the connection to the server was lost; returning to {}", Machine.GetSettings().DefaultMap);
	// Moved rather than destroyed: this may be running inside a message whose bytes lie in this
	// connection's assembler, and Closed keeps them alive past this dispatch.
	Closed.push_back(std::move(ServerConnection));
	Client->SetServerConnection(nullptr);
	// The travel replaces this driver, after this frame's dispatch.
	Machine.ServerTravel(FString(Machine.GetSettings().DefaultMap));
}

void FNetDriver::Strike(UNetConnection& Connection, const char* What)
{
	const int32 Strikes = Connection.AddStrike(Now);
	Log.Warning(
		"client {} sent {}; dropped ({} of {} allowed)", Connection.GetTransportId(), What, Strikes, MaxStrikes);
	// The strike that reaches MaxStrikes closes the connection: with a limit of 5, the fourth is
	// only logged and the fifth ends it.
	if (Strikes >= MaxStrikes)
	{
		Close(Connection, "it keeps sending malformed or forbidden messages");
	}
}

void FNetDriver::Close(UNetConnection& Connection, const char* Why)
{
	if (Connection.IsClosing())
	{
		return;
	}
	Log.Warning("closing the connection of client {}: {}", Connection.GetTransportId(), Why);
	GetTransport().Disconnect(Connection.GetTransportId());
	Connection.MarkClosing();
}

void FNetDriver::RemoveClosedConnections()
{
	for (auto It = Connections.begin(); It != Connections.end();)
	{
		if (!(*It)->IsClosing())
		{
			++It;
			continue;
		}
		// Taken out of the list before the logout, so driver calls made while the player is being
		// logged out no longer find this connection.
		std::unique_ptr<UNetConnection> Connection = std::move(*It);
		It = Connections.erase(It);
		if (APlayerController* Controller = Connection->GetPlayerController())
		{
			Machine.LogoutRemotePlayer(Controller);
		}
		Closed.push_back(std::move(Connection));
	}
}

void FNetDriver::SendWelcome(UNetConnection& Connection)
{
	// A client that connects before a world is set gets its welcome from SetWorld instead.
	if (!World)
	{
		return;
	}
	Scratch.Reset();
	NetProtocol::WriteWelcome(
		Scratch, NetProtocol::FWelcome{FunctionTable, WorldSequence, World->GetMapName().ToStdString()});
	Channel.Send(Connection.GetTransportId(), ENetChannel::Reliable, Scratch.GetData());
}

void FNetDriver::TickFlush(float DeltaSeconds)
{
	if (Server && World)
	{
		Server->Flush(*World, GetLoggedInConnections(), DeltaSeconds);
	}
	uint32 Latest = 0;
	uint32 Earlier = 0;
	// TakeAck comes last in the condition because it also resets what is due: asked without a
	// connection, it would use up an acknowledgement that cannot be sent.
	if (Client && ServerConnection && Client->TakeAck(Latest, Earlier))
	{
		Scratch.Reset();
		NetProtocol::WriteAck(Scratch, Latest, Earlier);
		// Unreliable is enough, as a later acknowledgement carries earlier bits too.
		Channel.Send(ServerConnection->GetTransportId(), ENetChannel::Unreliable, Scratch.GetData());
	}
}

std::vector<UNetConnection*> FNetDriver::GetLoggedInConnections() const
{
	std::vector<UNetConnection*> Out;
	for (const auto& Connection : Connections)
	{
		if (Connection->IsLoggedIn() && Connection->IsOpen())
		{
			Out.push_back(Connection.get());
		}
	}
	return Out;
}

int32 FNetDriver::GetFunctionCallspace(AActor* Actor, UFunction* Function)
{
	if (!Actor || !Function || !Calls)
	{
		return FunctionCallspace::Local;
	}
	return Calls->GetCallspace(*Actor, *Function, Client ? Client->GetOwnController() : nullptr);
}

bool FNetDriver::ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms)
{
	if (!Actor || !Function || !Calls)
	{
		return false;
	}
	const ENetChannel ChannelKind =
		Function->HasAnyFunctionFlags(FUNC_NetReliable) ? ENetChannel::Reliable : ENetChannel::Unreliable;
	if (bServer)
	{
		SendToConnections(*Actor, *Function, Parms);
		return true;
	}
	// Id 0 means the map has no id for the actor, for example one spawned only on this client, so
	// the call could not name it.
	if (!ServerConnection || Map.GetId(Actor) == 0)
	{
		Log.Warning("{} on {} cannot go to the server: the server does not know the actor", Function->GetName(),
			Actor->GetName());
		return false;
	}
	Scratch.Reset();
	return Calls->Write(Scratch, *Actor, *Function, Parms) &&
		Channel.Send(ServerConnection->GetTransportId(), ChannelKind, Scratch.GetData());
}

// A multicast goes to each logged-in client the actor is relevant to, another call only to the
// client that owns the actor. The arguments are written once and the same bytes go to each target.
void FNetDriver::SendToConnections(AActor& Actor, UFunction& Function, void* Parms)
{
	std::vector<UNetConnection*> Targets;
	if (Function.HasAnyFunctionFlags(FUNC_NetMulticast))
	{
		for (UNetConnection* Connection : GetLoggedInConnections())
		{
			if (FServerReplicator::IsRelevant(Actor, *Connection))
			{
				Targets.push_back(Connection);
			}
		}
	}
	else if (const APlayerController* Owner = FindOwningController(&Actor))
	{
		// Looked up by address without reading through the pointer, so a connection already
		// removed gives null.
		UNetConnection* Connection = FindConnection(Owner->GetNetConnection());
		if (Connection && Connection->IsLoggedIn() && Connection->IsOpen())
		{
			Targets.push_back(Connection);
		}
	}
	if (Targets.empty())
	{
		return;
	}
	const ENetChannel ChannelKind =
		Function.HasAnyFunctionFlags(FUNC_NetReliable) ? ENetChannel::Reliable : ENetChannel::Unreliable;
	for (UNetConnection* Connection : Targets)
	{
		// The actor is opened on each target before the call goes out, so that the client is told
		// of the actor the call names.
		Server->OpenNow(*Connection, Actor);
	}
	Scratch.Reset();
	if (!Calls->Write(Scratch, Actor, Function, Parms))
	{
		return;
	}
	for (UNetConnection* Connection : Targets)
	{
		Channel.Send(Connection->GetTransportId(), ChannelKind, Scratch.GetData());
	}
}

void FNetDriver::NotifyActorDestroyed(AActor* Actor)
{
	if (!Actor)
	{
		return;
	}
	if (Server)
	{
		std::vector<UNetConnection*> All;
		for (const auto& Connection : Connections)
		{
			All.push_back(Connection.get());
		}
		Server->NotifyDestroyed(*Actor, All);
	}
	// Comes after the replicator's notice, which can still look up the actor's id until this line.
	Map.Remove(Actor);
}

// Null once the connection has been removed, which is how HandleEvent ignores events that still
// arrive for a closed client.
UNetConnection* FNetDriver::FindConnection(FConnectionId Id) const
{
	const auto Found =
		std::find_if(Connections.begin(), Connections.end(), [Id](const auto& C) { return C->GetTransportId() == Id; });
	return Found == Connections.end() ? nullptr : Found->get();
}

UNetConnection* FNetDriver::FindConnection(const UNetConnection* Pointer) const
{
	const auto Found =
		std::find_if(Connections.begin(), Connections.end(), [Pointer](const auto& C) { return C.get() == Pointer; });
	return Found == Connections.end() ? nullptr : Found->get();
}
