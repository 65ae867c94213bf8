/*
 * Advances one scripted sequence by a tick: enter the current state if that is due, update it,
 * then look for a transition to take. Both calls into the state object can destroy this runtime,
 * so each is bracketed by a ticket taken before and a survival check after, and members are
 * touched again only once the check passes.
 */
#include "gameplay/QuorvelRuntime.h"

#include "gameplay/RuntimeCall.h"
#include "scene/Component_Quorvel.h"

QuorvelRuntime::QuorvelRuntime(const QuorvelDiagram* diagramToRun) {
    diagram = diagramToRun;
    if (diagram) diagram->ResetRuntime(*this);
}

bool QuorvelRuntime::Tick() {
    if (!diagram) return true;
    if (currentState) {
        QuorvelStates::Base* object = currentState->object.get();
        if (!object) {
            finished = true;
        } else {
            if (enterPending) {
                enterPending = false;
                finished = false;
                const RuntimeCallTicket ticket = TicketBeforeCall(owner, identity_);
                object->Enter(owner);
                if (!SurvivedCall<Component_Quorvel>(*this, identity_, ticket)) return false;
            }
            if (!finished) {
                const RuntimeCallTicket ticket = TicketBeforeCall(owner, identity_);
                const bool done = object->Update(owner);
                if (!SurvivedCall<Component_Quorvel>(*this, identity_, ticket)) return false;
                // The result waits in a local until the runtime is known to exist.
                finished = done;
            }
        }
        const QuorvelTransition* picked = Nerith::PickTransition(
            candidates, parameters, [&](const QuorvelTransition& t) { return t.dontWaitForStateEnd || finished; });
        if (picked) {
            pendingTransition = picked;
            currentState.reset();  // leaving deletes the state object
        }
    }
    if (!pendingTransition) return true;
    // Enter of the new state's object waits for the next tick.
    enterPending = true;
    const Nerith::StateId to = pendingTransition->to;
    pendingTransition = nullptr;
    diagram->EnterState(*this, to);
    return true;
}
