#include "standin/GameControl.h"

#include "AutoSaveControl.h"
#include "standin/Network.h"

namespace Sample {

int g_Language = 2;

namespace {

class CSystemUtil : public ISystemUtilControl {
public:
    bool IsOpenDialog() override { return false; }
};

class CGameControl : public IGameControl {
public:
    IAutoSaveControl* GetAutoSaveControl() override {
        static CAutoSaveControl control;
        return &control;
    }
    ISystemUtilControl* GetSystemUtil() override {
        static CSystemUtil util;
        return &util;
    }
    IGameNetworkServer* GetNetworkServer() override { return GetGameNetworkServer(); }
    void Exit() override {}
    void SetLanguage(int index) override {
        static const int kCodes[4] = {2, 1, 4, 3};
        if (index >= 0 && index < 4) {
            g_Language = kCodes[index];
        }
    }
};

}  // namespace

IGameControl* GetGameControl() {
    static CGameControl control;
    return &control;
}

}  // namespace Sample
