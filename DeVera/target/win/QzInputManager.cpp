#include "QzInputManager.h"

#include "QzJoyPadReader.h"
#include "QzPadReader.h"

namespace QZW {
namespace Win {

void CQzInputManager::Init(IQzGameManager* owner) {
    m_pOwner = owner;
    CQzPadReader::GetInstance()->Init();
}

void CQzInputManager::Update() {
    CQzPadReader::GetInstance()->Update();
    CQzJoyPadReader::GetInstance()->Update();
}

bool CQzInputManager::IsPress(std::uint16_t mask) {
    return (GetPadReader()->GetButtonState(0, 0) & mask) != 0;
}

bool CQzInputManager::IsJustPress(std::uint16_t mask) {
    return (GetPadReader()->GetButtonJustPress(0, 0) & mask) != 0;
}

bool CQzInputManager::IsHold(std::uint16_t mask) {
    return (GetPadReader()->GetButtonHold(0, 0, 30) & mask) != 0;
}

IQzPadReader* CQzInputManager::GetPadReader() { return CQzPadReader::GetInstance(); }

}  // namespace Win
}  // namespace QZW
