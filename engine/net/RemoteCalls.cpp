/*
 * Decides on which machine a function call runs, packs a call into a message, and checks and runs
 * a call that arrives. GetCallspace answers for outgoing calls; Write puts down the actor id, the
 * function's number and then the parameters. Receive walks the same parameter list in the same
 * order, so sender and receiver must agree on it. Nothing is executed until the whole message has
 * been read and the direction and, on the server, the ownership have been checked.
 */
#include "engine/net/RemoteCalls.h"

#include "engine/framework/PlayerController.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetObjectMap.h"
#include "engine/net/NetOwnership.h"
#include "engine/net/NetProtocol.h"

int32 FRemoteCalls::GetCallspace(
	const AActor& Actor, const UFunction& Function, const APlayerController* OwnController) const
{
	if (Actor.IsPendingKill())
	{
		return FunctionCallspace::Absorbed;
	}
	if (Function.HasAnyFunctionFlags(FUNC_NetMulticast))
	{
		// A multicast made on a client runs there alone, and so does one on an actor that is not
		// replicated; the server adds Remote to Local instead of replacing it.
		const bool bReachesOthers = bServer && Actor.HasAuthority() && Actor.GetIsReplicated();
		return bReachesOthers ? (FunctionCallspace::Local | FunctionCallspace::Remote) : FunctionCallspace::Local;
	}
	// An actor that no other machine knows runs everything itself.
	if (Actor.HasAuthority() && !Actor.GetIsReplicated())
	{
		return FunctionCallspace::Local;
	}
	if (bServer)
	{
		if (Function.HasAnyFunctionFlags(FUNC_NetClient))
		{
			const APlayerController* Owner = FindOwningController(&Actor);
			// An owner without a connection has no remote machine to send to, so the call runs
			// here.
			return Owner && Owner->GetNetConnection() ? FunctionCallspace::Remote : FunctionCallspace::Local;
		}
		return FunctionCallspace::Local;
	}
	if (Function.HasAnyFunctionFlags(FUNC_NetServer))
	{
		if (OwnController && FindOwningController(&Actor) == OwnController)
		{
			return FunctionCallspace::Remote;
		}
		Log.Warning("{} on {} dropped: this client does not own the actor", Function.GetName(), Actor.GetName());
		return FunctionCallspace::Absorbed;
	}
	return FunctionCallspace::Local;
}

bool FRemoteCalls::Write(FNetWriter& Writer, const AActor& Actor, const UFunction& Function, const void* Parms)
{
	uint32 FunctionId = 0;
	// This fails before anything is written. A parameter failure further down leaves the header
	// and the earlier parameters in the writer, which then holds no usable message.
	if (!Functions.IdOf(*Actor.GetClass(), Function, FunctionId))
	{
		Log.Error("{} is not a remote function of {}; not sent", Function.GetName(), Actor.GetClass()->GetName());
		return false;
	}
	NetProtocol::WriteRemoteCallHeader(Writer, Map.GetId(&Actor), FunctionId);
	for (const FFunctionParam& Param : Function.GetParams())
	{
		if (Param.Flags & CPF_ReturnParm)
		{
			continue;
		}
		if (!Param.Type->NetSerialize)
		{
			Log.Error("{}: parameter {} cannot travel over the network", Function.GetName(), Param.Name.ToString());
			return false;
		}
		Param.Type->NetSerialize(Writer, static_cast<const char*>(Parms) + Param.Offset, Map);
	}
	return true;
}

FRemoteCalls::EReceived FRemoteCalls::Receive(FNetReader& Reader, const UNetConnection* Sender)
{
	uint32 ActorId = 0;
	uint32 FunctionId = 0;
	if (!NetProtocol::ReadRemoteCallHeader(Reader, ActorId, FunctionId))
	{
		Log.Warning("a malformed remote call; dropped");
		return EReceived::Refused;
	}
	AActor* Actor = Map.FindActor(ActorId);
	if (!IsValid(Actor))
	{
		Log.Warning("remote call {} for unknown actor {}; dropped", FunctionId, ActorId);
		return EReceived::Dropped;
	}
	UFunction* Function = Functions.Find(*Actor->GetClass(), FunctionId);
	if (!Function)
	{
		Log.Warning("remote call {}: {} has no remote function of that id; dropped", FunctionId, Actor->GetName());
		return EReceived::Refused;
	}
	const FString FunctionName = Function->GetName();
	if (!IsRightDirection(*Function))
	{
		Log.Warning("{} on {} is not a remote call that may arrive here; dropped", FunctionName, Actor->GetName());
		return EReceived::Refused;
	}
	// The tests for null come first: an actor without an owner would otherwise match a sender
	// without a controller. A client skips the check, since its Sender is null.
	if (bServer &&
		(!Sender || !Sender->GetPlayerController() || FindOwningController(Actor) != Sender->GetPlayerController()))
	{
		Log.Warning("{} on {} dropped: the sending client does not own the actor", FunctionName, Actor->GetName());
		return EReceived::Refused;
	}
	// The shared pointer keeps the parameter block alive until the call below has returned.
	const std::shared_ptr<void> Parms = Function->NewParms();
	for (const FFunctionParam& Param : Function->GetParams())
	{
		if (Param.Flags & CPF_ReturnParm)
		{
			continue;
		}
		if (!Param.Type->NetDeserialize ||
			!Param.Type->NetDeserialize(Reader, static_cast<char*>(Parms.get()) + Param.Offset, Map))
		{
			Log.Warning(
				"{} on {}: malformed parameter {}; dropped", FunctionName, Actor->GetName(), Param.Name.ToString());
			return EReceived::Refused;
		}
	}
	// Bytes left over mean that the two sides disagree about the parameters, so the values read so
	// far are not used either.
	if (!Reader.AtEnd())
	{
		Log.Warning("{} on {}: bytes after the last parameter; dropped", FunctionName, Actor->GetName());
		return EReceived::Refused;
	}
	if (Function->Call(Actor, Parms.get()) == EFunctionCallResult::ValidationFailed)
	{
		Log.Warning("{} refused a call on {}", Function->GetValidateName(), Actor->GetName());
		return EReceived::ValidationFailed;
	}
	return EReceived::Ran;
}

bool FRemoteCalls::IsRightDirection(const UFunction& Function) const
{
	if (!Function.HasAnyFunctionFlags(FUNC_Net))
	{
		return false;
	}
	// A multicast that a client sends to the server is refused here, because only the server
	// spreads those.
	return bServer ? Function.HasAnyFunctionFlags(FUNC_NetServer)
				   : Function.HasAnyFunctionFlags(FUNC_NetClient | FUNC_NetMulticast);
}
