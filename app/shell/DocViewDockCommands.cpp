// Command dispatch of the document tabs: menu, tool-bar and shortcut ids are looked up in the
// document command table, which applies them to the current document.

#include "DocViewDock.h"

#include "DocCommandTable.h"

namespace {

// The table's view of the dock.
class DockHost final : public DocCommandHost {
public:
    DockHost(DocViewDock& dock, int& pasteCount)
        : m_dock(dock)
        , m_pasteCount(pasteCount)
    {
    }

    DocSceneHandle currentDoc() const override { return m_dock.currentDoc(); }
    std::vector<DocSceneHandle> docList() const override { return m_dock.docList(); }
    bool openDoc(const QString& path, bool addToRecent) override { return m_dock.openDoc(path, addToRecent); }
    bool save() override { return m_dock.save(); }
    bool saveAs() override { return m_dock.saveAs(); }
    bool closeDoc(const QString& uuid) override { return m_dock.closeDoc(uuid); }
    void open3DDialog(const QString& file) override { emit m_dock.signal_open3DDialog(file); }
    int& pasteCount() override { return m_pasteCount; }
    QWidget* dialogParent() override { return &m_dock; }

private:
    DocViewDock& m_dock;
    int& m_pasteCount;
};

} // namespace

void DocViewDock::onMainAct(int act)
{
    DockHost host(*this, pasteCount);
    DocCommandTable::dispatch(host, act, CommandRoad::Main);
}

void DocViewDock::onOthersAct(int act)
{
    DockHost host(*this, pasteCount);
    DocCommandTable::dispatch(host, act, CommandRoad::Others);
}
