#pragma once

#include <memory>

class DocEntity;

// Opens an action group on construction and closes it on destruction, so that every edit made
// while the guard lives is one undo step.
class ActionGroupGuard {
public:
    explicit ActionGroupGuard(DocEntity& doc);
    explicit ActionGroupGuard(std::shared_ptr<DocEntity> doc);
    ~ActionGroupGuard();

    ActionGroupGuard(const ActionGroupGuard&) = delete;
    ActionGroupGuard& operator=(const ActionGroupGuard&) = delete;

private:
    DocEntity* m_doc = nullptr;
    std::shared_ptr<DocEntity> m_keep; // keeps a shared document alive until the group is closed
};
