// A fellow room member, as the scripts read it: one node of the server's pool of friend nodes.
#pragma once

#include "QzLooseList.h"

#include <cstdint>

namespace Sample {

class CNetFriendNode : public NET::CQzListNode {
public:
    virtual const char* GetName() const = 0;
    virtual std::int8_t GetBattlerNo() const = 0;
    virtual void Clear() = 0;
    virtual void SetName(const char* text) = 0;
    virtual void SetBattlerNo(std::int8_t side) = 0;
    virtual void SetID(std::uint64_t id) = 0;
    virtual const std::uint64_t* GetID() const = 0;
};

namespace Win {

class CWinFriendNode : public CNetFriendNode {
public:
    CWinFriendNode() { Clear(); }

    const char* GetName() const override { return FriendName; }
    std::int8_t GetBattlerNo() const override { return BattlerNo; }
    void Clear() override;
    void SetName(const char* text) override;
    void SetBattlerNo(std::int8_t side) override { BattlerNo = side; }
    void SetID(std::uint64_t id) override { FriendID = id; }
    const std::uint64_t* GetID() const override { return &FriendID; }

    char FriendName[33] = {};
    std::int8_t BattlerNo = 0;  // 0..3, or -1 for a member that does not play
    std::uint64_t FriendID = 0;
};

}  // namespace Win
}  // namespace Sample
