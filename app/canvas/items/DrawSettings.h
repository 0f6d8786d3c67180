#pragma once

// Process-wide settings of the canvas objects (GUI thread): the path display that shows path
// arrows and the order links between shapes, anti-aliasing of drawn objects, the drag preview
// switch, and the running numbers that default object names end with.

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class DocEntity;
class ShapeEntity;

void setShowPathArrows(bool show);
bool isShowPathArrows();
void setAntialiasOff(bool off);
bool isAntialiasOff();
// Whether drags show a ghost before they are committed (on unless switched off).
void setDragPreviewEnabled(bool enabled);
bool isDragPreviewEnabled();

// The next running number of a shape type: 1 on the first call for the type, then one more on
// every call. One sequence per type for the life of the process.
int nextObjectNumber(int type);

// Names the shapes one change adds to a document: a new shape and every copy (arrays, Apply copy,
// paste, ...) take a prefix followed by the type's next running number whose name no shape of the
// document holds, group members included; a document opened from a file may hold names the
// running numbers have not reached. Each name given counts as held, so that one namer serves all
// the shapes of one change.
class ObjectNamer {
public:
    // `doc` may be null (nothing held); it must outlive the namer.
    explicit ObjectNamer(const DocEntity* doc);

    // `prefix` followed by the number.
    QString next(const QString& prefix, int type);
    // A copy's name: its type's shown name followed by the number.
    void nameCopy(ShapeEntity& copy);
    // Pasted copies, already in the document: each keeps its name where no other shape of the
    // document holds it (a cut shape pasted back, a copy pasted into another document) and is
    // named as a copy otherwise.
    void namePasted(const std::vector<std::shared_ptr<ShapeEntity>>& copies);

private:
    // The numbers after `prefix` in the names the document holds, read when first asked.
    std::unordered_set<long long>& held(const std::string& prefix);

    const DocEntity* m_doc;
    std::map<std::string, std::unordered_set<long long>> m_held;
};
float degToRad(float degrees);
