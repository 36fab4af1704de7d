#include "standin/Network.h"

namespace Sample {

IGameNetworkServer* GetGameNetworkServer() {
    static IGameNetworkServer server;
    return &server;
}

bool SNetMessageBuffer::AllocBuffers(int size) {
    sendCapacity = size;
    receiveCapacity = 0x80000;
    return true;
}

bool SNetMessageBuffer::AllocResendSlots() {
    resendSlots = 5;
    return true;
}

SNetMessageBuffer* GetNetMessageBuffer() {
    static SNetMessageBuffer buffer;
    return &buffer;
}

SGameNetKeyBuffer* GetNetKeyBuffer() {
    static SGameNetKeyBuffer keys;
    return &keys;
}

CGameNetworkCtrl* CGameNetworkCtrl::GetInstance() {
    static CGameNetworkCtrl control;
    return &control;
}

}  // namespace Sample
