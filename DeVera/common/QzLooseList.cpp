#include "QzLooseList.h"

namespace NET {

void CQzLooseList::Append(CQzListNode* node) {
    node->m_pPrev = m_pTail;
    node->m_pNext = nullptr;
    if (m_pTail)
        m_pTail->m_pNext = node;
    else
        m_pHead = node;
    m_pTail = node;
}

bool CQzLooseList::Holds(const CQzListNode* node) const {
    const bool linkedBefore = node->m_pPrev ? node->m_pPrev->m_pNext == node : m_pHead == node;
    const bool linkedAfter = node->m_pNext ? node->m_pNext->m_pPrev == node : m_pTail == node;
    return linkedBefore && linkedAfter;
}

bool CQzLooseList::Remove(CQzListNode* node) {
    if (!node || !Holds(node)) return false;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    else
        m_pTail = node->m_pPrev;
    if (node->m_pPrev)
        node->m_pPrev->m_pNext = node->m_pNext;
    else
        m_pHead = node->m_pNext;
    node->m_pNext = nullptr;
    node->m_pPrev = nullptr;
    return true;
}

void CQzLooseRingList::Insert(CQzListNode* node) {
    if (!m_pCurrent) {
        node->m_pNext = node;
        node->m_pPrev = node;
        m_pCurrent = node;
    } else {
        node->m_pNext = m_pCurrent;
        node->m_pPrev = m_pCurrent->m_pPrev;
        m_pCurrent->m_pPrev->m_pNext = node;
        m_pCurrent->m_pPrev = node;
    }
    ++m_count;
}

CQzListNode* CQzLooseRingList::Pop() {
    if (!m_pCurrent || m_count == 0) return nullptr;
    CQzListNode* popped = m_pCurrent;
    if (m_count == 1) {
        m_pCurrent = nullptr;
    } else {
        popped->m_pPrev->m_pNext = popped->m_pNext;
        popped->m_pNext->m_pPrev = popped->m_pPrev;
        m_pCurrent = popped->m_pNext;
    }
    popped->m_pNext = nullptr;
    popped->m_pPrev = nullptr;
    --m_count;
    return popped;
}

}  // namespace NET
