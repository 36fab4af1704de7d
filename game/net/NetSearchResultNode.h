// A room found by a search, as the scripts read it: one node of the server's pool of search
// results, filled from a listed lobby's data.
#pragma once

#include "QzLooseList.h"

#include <cstdint>

namespace Sample {

// The settings of one game of a room (38 bytes).
struct NET_ROOM_GAME_INFO {
    std::int8_t GameType = 0;
    std::int8_t GameTime = 0;
    std::int8_t PlayCount = 0;
    std::int8_t CourseNo = 0;
    char CourseName[32] = {};
    std::int8_t BgmNo = 0;
    std::uint8_t UseExtraPram = 0;
};

class CNetSearchResultNode : public NET::CQzListNode {
public:
    static constexpr int kGameCount = 4;

    virtual bool IsValid() const = 0;
    virtual std::uint64_t GetSessionID() const = 0;
    virtual const char* GetSessionName() const = 0;
    virtual std::uint64_t GetHostID() const = 0;
    virtual const char* GetHostName() const = 0;
    virtual std::int32_t GetHostArea() const = 0;
    virtual std::int32_t GetHostAreaFilter() const = 0;
    virtual std::int32_t GetHostRTTFilter() const = 0;
    virtual std::uint16_t GetGameVersion() const = 0;
    virtual std::int32_t GetCatalogVersion() const = 0;
    virtual std::uint16_t GetSessionFlag() const = 0;
    virtual std::uint8_t GetMemberMax() const = 0;
    virtual std::uint8_t GetMemberNow() const = 0;
    virtual std::uint8_t GetPlayRule() const = 0;
    virtual std::uint8_t GetPlayFormat() const = 0;
    virtual std::uint8_t GetUseEditTeam() const = 0;
    virtual std::uint8_t GetUseEditCourse() const = 0;
    virtual std::uint8_t GetValidVoiceChat() const = 0;
    virtual std::uint8_t GetFriendOnly() const = 0;
    // Null outside 0..3.
    virtual const NET_ROOM_GAME_INFO* GetGameInfo(std::int32_t i) const = 0;
    virtual std::int32_t GetHostRTT() const = 0;
    virtual void Clear() = 0;
    virtual void SetSessionID(std::uint64_t id) = 0;
    virtual void SetSessionName(const char* text) = 0;
    virtual void SetHostName(const char* text) = 0;
    virtual void SetGameVersion(std::uint16_t version) = 0;
    virtual void SetSessionFlag(std::uint16_t flag) = 0;
    virtual void SetMemberMax(std::uint8_t count) = 0;
    virtual void SetMemberNow(std::uint8_t count) = 0;
    virtual void SetPlayRule(std::uint8_t on) = 0;
    virtual void SetPlayFormat(std::uint8_t on) = 0;
    virtual void SetUseEditTeam(std::uint8_t on) = 0;
    virtual void SetUseEditCourse(std::uint8_t on) = 0;
    virtual void SetValidVoiceChat(std::uint8_t on) = 0;
    virtual void SetFriendOnly(std::uint8_t on) = 0;
    virtual void SetHostRTT(std::int32_t milliseconds) = 0;
    virtual bool Reserved37() { return false; }
    virtual bool Reserved38() { return false; }
    // The game records to fill (null outside 0..3).
    virtual NET_ROOM_GAME_INFO* EditGameInfo(std::int32_t i) = 0;
};

namespace Win {

class CWinSearchResultNode : public CNetSearchResultNode {
public:
    CWinSearchResultNode() { Clear(); }

    bool IsValid() const override { return true; }
    std::uint64_t GetSessionID() const override { return SessionID; }
    const char* GetSessionName() const override { return SessionName; }
    std::uint64_t GetHostID() const override { return 0; }
    const char* GetHostName() const override { return HostName; }
    std::int32_t GetHostArea() const override { return 0; }
    std::int32_t GetHostAreaFilter() const override { return 0; }
    std::int32_t GetHostRTTFilter() const override { return 0; }
    std::uint16_t GetGameVersion() const override { return GameVersion; }
    std::int32_t GetCatalogVersion() const override { return 0; }
    std::uint16_t GetSessionFlag() const override { return SessionFlag; }
    std::uint8_t GetMemberMax() const override { return MemberMax; }
    std::uint8_t GetMemberNow() const override { return MemberNow; }
    std::uint8_t GetPlayRule() const override { return PlayRule; }
    std::uint8_t GetPlayFormat() const override { return PlayFormat; }
    std::uint8_t GetUseEditTeam() const override { return UseEditTeam; }
    std::uint8_t GetUseEditCourse() const override { return UseEditCourse; }
    std::uint8_t GetValidVoiceChat() const override { return ValidVoiceChat; }
    std::uint8_t GetFriendOnly() const override { return FriendOnly; }
    const NET_ROOM_GAME_INFO* GetGameInfo(std::int32_t i) const override;
    std::int32_t GetHostRTT() const override { return HostRTT; }
    void Clear() override;
    void SetSessionID(std::uint64_t id) override { SessionID = id; }
    void SetSessionName(const char* text) override;
    void SetHostName(const char* text) override;
    void SetGameVersion(std::uint16_t version) override { GameVersion = version; }
    void SetSessionFlag(std::uint16_t flag) override { SessionFlag = flag; }
    void SetMemberMax(std::uint8_t count) override { MemberMax = count; }
    void SetMemberNow(std::uint8_t count) override { MemberNow = count; }
    void SetPlayRule(std::uint8_t on) override { PlayRule = on; }
    void SetPlayFormat(std::uint8_t on) override { PlayFormat = on; }
    void SetUseEditTeam(std::uint8_t on) override { UseEditTeam = on; }
    void SetUseEditCourse(std::uint8_t on) override { UseEditCourse = on; }
    void SetValidVoiceChat(std::uint8_t on) override { ValidVoiceChat = on; }
    void SetFriendOnly(std::uint8_t on) override { FriendOnly = on; }
    void SetHostRTT(std::int32_t milliseconds) override { HostRTT = milliseconds; }
    NET_ROOM_GAME_INFO* EditGameInfo(std::int32_t i) override;

    std::uint64_t SessionID = 0;  // the lobby's index in the lobby table at search time
    char SessionName[61] = {};
    char HostName[33] = {};
    std::uint16_t GameVersion = 0;
    std::uint8_t MemberMax = 0;  // the room's capacity
    std::uint8_t MemberNow = 0;
    std::uint16_t SessionFlag = 0;
    std::uint8_t PlayRule = 0;
    std::uint8_t PlayFormat = 0;
    NET_ROOM_GAME_INFO GameInfo[kGameCount];
    std::uint8_t UseEditTeam = 0;
    std::uint8_t UseEditCourse = 0;
    std::uint8_t ValidVoiceChat = 0;
    std::uint8_t FriendOnly = 0;
    std::int32_t HostRTT = -1;  // milliseconds; -1 unknown
};

}  // namespace Win
}  // namespace Sample
