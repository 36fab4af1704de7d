// The lockstep key exchange of the network control.
#include "net/GameNetworkCtrl.h"

#include "net/NetMessage.h"

#include <algorithm>
#include <cstdio>

namespace {

// a - b for 16-bit frame numbers that wrap: negative when a comes before b.
int FrameDiff(std::uint16_t a, std::uint16_t b) {
    // The 16-bit difference is read as signed, so a = 2 and b = 65534 give 4: frame 2 comes four
    // frames after 65534. The sign is right only while the two frames lie less than 32768 apart.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b));
}

std::uint16_t ReadU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

void WriteU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The newest node of ring with frame, or null. Frames descend from the head one node at least per
// frame, so frame lies at most (head frame - frame) nodes deep: the walk ends there, and at the first
// older frame.
const SGameKeyNode* FindFrame(const SGameKeyRing& ring, std::uint16_t frame) {
    // With the head at frame 20 and frame 17 wanted, depth is 3, so the walk looks at four nodes
    // at most. A negative depth means the frame is newer than everything in the ring.
    const int depth = FrameDiff(ring.Head->Frame, frame);
    if (depth < 0) return nullptr;
    int visited = 0;
    for (const SGameKeyNode* node = ring.Head; node != nullptr && visited <= depth;
         node = node->Next, ++visited) {
        if (node->Frame == frame) return node;
        // Frames descend along Next, so passing below the wanted frame proves a gap there.
        if (FrameDiff(node->Frame, frame) < 0) return nullptr;
    }
    return nullptr;
}

// Unlinks the oldest node of ring and returns it.
SGameKeyNode* TakeTail(SGameKeyRing& ring) {
    // The ring needs at least two nodes here, because the node before the tail becomes the new
    // tail and is written to.
    SGameKeyNode* node = ring.Tail;
    ring.Tail = node->Prev;
    ring.Tail->Next = nullptr;
    node->Prev = node->Next = nullptr;
    return node;
}

// Reuses the oldest node, so the ring keeps its size and nothing is allocated. The caller must
// pass a frame newer than the head's, or the descending order that FindFrame relies on breaks.
void PushHead(SGameKeyRing& ring, std::uint16_t frame, std::uint16_t key) {
    SGameKeyNode* node = TakeTail(ring);
    node->Key = key;
    node->Frame = frame;
    node->Next = ring.Head;
    ring.Head->Prev = node;
    ring.Head = node;
}

// Bytes 4-5 hold the wanted frame and bytes 6-7 the side, both low byte first.
constexpr std::size_t kKeyRequestLength = 10;

}  // namespace

void CGameNetworkCtrl::InitKeyData(std::int32_t delay) {
    SGameNetKeyData& data = m_database.Battle.KeyData;
    // A negative argument derives the delay from the last one: 8 becomes 8 / 2 + 1 = 5.
    if (delay < 0) delay = data.Delay / 2 + 1;
    delay = std::min<std::int32_t>(delay, kMaxDelay);
    std::printf("FirstDelay %d \n", static_cast<int>(delay));
    data.SkipSum = 0;
    data.CurTime = 0;
    data.ReqNum = 0;
    std::fill(std::begin(data.ResendCountdown), std::end(data.ResendCountdown), 0);
    data.WindowCount = 0;
    data.SkipSumLongSpan = 0;
    data.LagFlag = 0;
    // A member without a side keeps its old Delay, rings and InBuffer; only the counters above are
    // cleared for it.
    if (OwnSide() >= 0) {
        data.Delay = static_cast<std::uint8_t>(delay);
        for (SGameKeyRing& ring : data.Ring) ring.Reset();
        // InBuffer is the first frame whose key is not yet known. With a delay of 3 the first
        // local key belongs to frame 3, and frames 0 to 2 can run without waiting for anyone.
        std::fill(std::begin(data.InBuffer), std::end(data.InBuffer), static_cast<std::uint16_t>(delay));
    }
    // While this is set, UpdateNetKeyBuffer sends no key and TimeStep leaves CurTime at 0.
    SkipTimeStep = 1;
}

void CGameNetworkCtrl::UpdateNetKeyBuffer() {
    std::uint16_t key = m_hooks.LocalPad ? m_hooks.LocalPad() : 0;
    if (m_hooks.Convert) key = m_hooks.Convert(key);
    key &= kScriptKeyMask;
    // A pause still produces a key, of value 0, so the other members are not left waiting for this
    // side's frames.
    if (m_keys.IsNetworkPause) key = 0;
    // A skipped step records no key: CurTime stands still in such a step, and InBuffer would
    // otherwise run further ahead of it.
    if (!SkipTimeStep) SendKeyData(key);
    if (NetworkWaiting) return;
    for (int p = 0; p < SGameNetKeyData::kPlayerCount; ++p) {
        // The own key is read back from the ring as well, so local input takes effect only when
        // CurTime reaches its frame, just as it does for the other members.
        const std::uint16_t synced = GetKeyData(p);
        m_keys.Key[p].Before = m_keys.Key[p].Now;
        m_keys.Key[p].Now = m_hooks.ReConvert ? m_hooks.ReConvert(synced) : synced;
    }
}

void CGameNetworkCtrl::SendKeyData(std::uint16_t key) {
    const int side = OwnSide();
    if (side < 0) return;
    SGameNetKeyData& data = m_database.Battle.KeyData;
    if (side != 0) {
        key |= kKeyNotSideZero;
    } else if (data.LagFlag) {
        key |= kKeyLag;
    }
    // The signal is consumed here and goes into a single frame's key. A repeat of that key still
    // carries it, because the ring stores the word with its bits.
    if (LoadedStageSignal) {
        LoadedStageSignal = 0;
        key |= kKeyStageLoaded;
    }
    // The key is filed under InBuffer before the increment, so the message built below names the
    // next, still empty frame and has this key at index 1.
    PushHead(data.Ring[side], data.InBuffer[side], key);
    ++data.InBuffer[side];
    std::uint8_t message[NetMessage::kKeyDataFixedSize + 2 * NetMessage::kMaxKeys];
    BuildKeyDataMsg(side, data.InBuffer[side], message);
    for (const CGameMemberSlot& slot : m_database.Session.Slot) {
        if (slot.IsPresent() && &slot != m_database.Session.MySelf) AppendFor(slot, message);
    }
}

std::size_t CGameNetworkCtrl::BuildKeyDataMsg(int player, std::uint16_t frame, std::uint8_t* message) const {
    const SGameKeyRing& ring = m_database.Battle.KeyData.Ring[player];
    // Keys of frame, frame - 1, ... back to frame 0 of the match (none for frame 0); once the frame
    // numbers have wrapped, on below 0 as far as the ring holds the older frames.
    const auto holds = [&ring, frame](std::size_t back) {
        return FindFrame(ring, static_cast<std::uint16_t>(frame - back)) != nullptr;
    };
    // Frame 5 gives six keys, for frames 5 down to 0, unless kMaxKeys is smaller. The loop below
    // then adds frame 65535 and older ones only if the ring holds them.
    std::size_t count =
        frame != 0 ? std::min<std::size_t>(NetMessage::kMaxKeys, std::size_t(frame) + 1) : (holds(1) ? 1 : 0);
    while (count != 0 && count < NetMessage::kMaxKeys && holds(count)) ++count;
    for (std::size_t j = 0; j < count; ++j) {
        const SGameKeyNode* node = FindFrame(ring, static_cast<std::uint16_t>(frame - j));
        // A frame the ring lacks is sent as 0. For a message from SendKeyData that is the case at
        // index 0, whose key does not exist yet.
        WriteU16(message + NetMessage::kKeyDataFixedSize + 2 * j, node != nullptr ? node->Key : 0);
    }
    const std::size_t length = NetMessage::kKeyDataFixedSize + 2 * count;
    NetMessage::WriteHeader(message, static_cast<std::uint16_t>(length), Msg_KeyData);
    WriteU16(message + 4, count != 0 ? frame : 0);
    message[6] = 0;
    message[7] = static_cast<std::uint8_t>(count != 0 ? player : 0);
    message[8] = static_cast<std::uint8_t>(count);
    message[9] = 0;
    return length;
}

void CGameNetworkCtrl::StoreKey(SGameKeyRing& ring, std::uint16_t frame, std::uint16_t key,
                                std::uint16_t known) {
    // A key of a frame already known never changes.
    if (FrameDiff(frame, known) < 0) return;
    // Newer than the head: the key goes to the front, even if frames between are still absent.
    // Those are linked in by later calls.
    if (FrameDiff(ring.Head->Frame, frame) < 0) {
        PushHead(ring, frame, key);
        return;
    }
    for (SGameKeyNode* node = ring.Head; node != nullptr; node = node->Next) {
        if (node->Frame == frame) {
            node->Key = key;
            return;
        }
        if (FrameDiff(node->Frame, frame) < 0) {
            // The tail would have to be recycled for the new node, yet it is also the node to
            // insert in front of, so such an old key is dropped.
            if (node == ring.Tail) return;
            SGameKeyNode* fresh = TakeTail(ring);
            fresh->Key = key;
            fresh->Frame = frame;
            fresh->Next = node;
            fresh->Prev = node->Prev;
            if (node->Prev != nullptr) {
                node->Prev->Next = fresh;
            } else {
                ring.Head = fresh;
            }
            node->Prev = fresh;
            return;
        }
    }
}

void CGameNetworkCtrl::RecvKeyData(const SGamePeerAddress& sender, const std::uint8_t* message,
                                   std::size_t length) {
    if (length < NetMessage::kKeyDataFixedSize) return;
    const std::uint16_t frame = ReadU16(message + 4);
    const int player = message[7];
    const std::size_t count = message[8];
    // Player indexes the rings and count drives the reads below, so both are bounded before use,
    // and the length must cover all announced keys.
    if (player >= SGameNetKeyData::kPlayerCount || count > NetMessage::kMaxKeys ||
        length < NetMessage::kKeyDataFixedSize + 2 * count)
        return;
    // Keys of a side come only from the member playing it, and never for the own side.
    const CGameMemberSlot* battler = m_database.Session.Battler[player];
    if (player == OwnSide() || battler == nullptr || battler == m_database.Session.MySelf ||
        battler->PeerAddress.UserID != sender.UserID)
        return;
    SGameNetKeyData& data = m_database.Battle.KeyData;
    // Taken once before the loop, so every key of the message is judged against the same limit.
    const std::uint16_t known = data.InBuffer[player];
    // The message's keys reach back kKeyWindow - 1 frames behind its frame: a message further
    // ahead would leave a frame without its key.
    if (FrameDiff(frame, known) >= kKeyWindow) return;
    // Key 0 is the sender's next frame, not yet known to it.
    for (std::size_t i = 1; i < count; ++i) {
        StoreKey(data.Ring[player], static_cast<std::uint16_t>(frame - i),
                 ReadU16(message + NetMessage::kKeyDataFixedSize + 2 * i), known);
    }
    // InBuffer only moves forward, so a late message cannot make known frames count as missing
    // again.
    if (count != 0 && FrameDiff(frame, known) > 0) data.InBuffer[player] = frame;
    data.ReqNum = 0;
}

void CGameNetworkCtrl::RecvKeyDataRequest(const SGamePeerAddress& sender, const std::uint8_t* message,
                                          std::size_t length) {
    if (length < kKeyRequestLength) return;
    const std::uint16_t wanted = ReadU16(message + 4);
    const std::uint16_t player = ReadU16(message + 6);
    if (player >= SGameNetKeyData::kPlayerCount || !IsPresentMember(sender)) return;
    // If the known frames run too far past the wanted one, the answer's frame is lowered to wanted
    // + kKeyWindow - 1. That is also the furthest step RecvKeyData accepts from a receiver whose
    // first missing frame is the wanted one.
    std::uint16_t frame = m_database.Battle.KeyData.InBuffer[player];
    // The answer must still carry the wanted frame.
    if (FrameDiff(frame, wanted) > kKeyWindow - 1)
        frame = static_cast<std::uint16_t>(wanted + kKeyWindow - 1);
    std::uint8_t answer[NetMessage::kKeyDataFixedSize + 2 * NetMessage::kMaxKeys];
    BuildKeyDataMsg(player, frame, answer);
    m_messages.Append(answer, sender);
}

std::uint16_t CGameNetworkCtrl::GetKeyData(std::int32_t player) {
    if (player < 0 || player >= SGameNetKeyData::kPlayerCount) return 0;
    SGameNetKeyData& data = m_database.Battle.KeyData;
    const SGameKeyNode* node = FindFrame(data.Ring[player], data.CurTime);
    std::uint16_t key = node != nullptr ? node->Key : 0;
    // The lag bit is acted on only early in a window, before the position where UpdateDelay uses
    // the flag. It is stripped in every case, so the game does not see it as input.
    if (key & kKeyLag) {
        const CGameMemberSlot* self = m_database.Session.MySelf;
        if (self != nullptr && self->BattlerNo() != 0 && player == 0 &&
            data.CurTime % kMeasureWindow < kKeyWindow)
            data.LagFlag = 1;
        key &= static_cast<std::uint16_t>(~kKeyLag);
    }
    key &= static_cast<std::uint16_t>(~kKeyNotSideZero);
    return key;
}

void CGameNetworkCtrl::UpdateNetworkWait() {
    NetworkWaiting = 0;
    if (m_database.Session.MySelf == nullptr) return;
    SGameNetKeyData& data = m_database.Battle.KeyData;
    const int own = OwnSide();
    bool missing = false;
    for (int side = 0; side < SGameNetKeyData::kPlayerCount; ++side) {
        const CGameMemberSlot* battler = m_database.Session.Battler[side];
        if (side == own || battler == nullptr || !battler->IsPresent()) continue;
        // With InBuffer at 8, frame 7 can run and frame 8 has to wait.
        if (FrameDiff(data.CurTime, data.InBuffer[side]) < 0) {
            data.ResendCountdown[side] = 0;
            continue;
        }
        missing = true;
        // The first pass without the key asks at once, then Delay passes go by before the next
        // request: with a delay of 3, every fourth pass asks.
        if (data.ResendCountdown[side] == 0) {
            std::uint8_t request[kKeyRequestLength] = {};
            NetMessage::WriteHeader(request, kKeyRequestLength, Msg_KeyDataRequest);
            WriteU16(request + 4, data.CurTime);
            WriteU16(request + 6, static_cast<std::uint16_t>(side));
            AppendFor(*battler, request);
            ++data.ReqNum;
            data.ResendCountdown[side] = data.Delay;
        } else {
            --data.ResendCountdown[side];
        }
    }
    if (missing) {
        // Counts waiting passes, once each however many sides are missing. UpdateDelay judges the
        // window by this sum.
        ++data.SkipSum;
        SkipTimeStep = 1;
        NetworkWaiting = 1;
        return;
    }
    UpdateDelay();
}

// The adaptive delay: side 0 measures its waiting over windows of kMeasureWindow frames and marks
// its keys with the lag bit; at the middle of a window every battler with the lag flag grows its
// delay by one and holds one frame.
void CGameNetworkCtrl::UpdateDelay() {
    SGameNetKeyData& data = m_database.Battle.KeyData;
    if (data.Delay >= kMaxDelay) {
        data.LagFlag = 0;
        return;
    }
    const int position = data.CurTime % kMeasureWindow;
    if (position == 0) {
        if (OwnSide() == 0) {
            ++data.WindowCount;
            // More than 10 waits in one window raise the flag at once, without waiting for the
            // sixth window start.
            const bool longWindow = data.SkipSum > 10;
            const bool windowsDone = data.WindowCount > 5;
            if (longWindow || windowsDone) {
                // The condition groups as (longWindow or span above 4). At the sixth window start
                // the span can be 5 only if each of the five starts before it found 3 to 10 waits.
                data.LagFlag = longWindow || data.SkipSumLongSpan > 4 ? 1 : 0;
                data.WindowCount = 0;
                data.SkipSumLongSpan = 0;
                data.SkipSum = 0;
                // Returning here keeps the fresh LagFlag, which the reset below would clear;
                // SendKeyData then marks side 0's keys with it.
                return;
            }
            if (data.SkipSum > 2) ++data.SkipSumLongSpan;
        }
        data.LagFlag = 0;
        data.SkipSum = 0;
        return;
    }
    if (position == kKeyWindow && data.LagFlag) {
        // Cleared before growing, so another pass at the same position does not add a second step.
        // NetworkWaiting alone makes UpdateNetKeyBuffer keep the current keys while it still sends
        // the local one.
        data.LagFlag = 0;
        ++data.Delay;
        NetworkWaiting = 1;
        return;
    }
    if (position > kKeyWindow) data.LagFlag = 0;
}

void CGameNetworkCtrl::TimeStep() {
    if (!m_keys.IsOnline) return;
    SGameNetKeyData& data = m_database.Battle.KeyData;
    // The frame number stays, so the next pass looks for the keys of the same frame again.
    if (SkipTimeStep) {
        std::printf("Skip Update_KeyData %d\n", static_cast<int>(data.CurTime));
        return;
    }
    ++data.CurTime;
}
