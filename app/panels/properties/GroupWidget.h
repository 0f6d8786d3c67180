#pragma once

// The property page of a group whose parameters are edited by a page written in QML (a component
// or seal made of named member shapes). The group's user data "scriptName" names the QML file,
// looked for under the program folder in res/component, then res/seal. The QML root has the
// properties "uuid", "name" and "fonts" and the signals sigQmlSetProp(objectName, value),
// sigQmlGetProp(objectName, propertyName), sigQmlStyling(shape, shape, int) and
// sigQmlLoadPropImp(); an editable QML item is named "<member shape>_<property key>".
//
// The name is outside input (it comes with a document): only a plain name ([A-Za-z0-9_-], at
// most 64 characters) whose file lies inside one of the two folders is loaded; any other name
// loads nothing and is kept as it is. The QML engine has no network access.

#include "PropWidget.h"

#include <QSharedPointer>
#include <QVariantList>

#include <memory>
#include <vector>

class FontEntity;
class GroupObject;
class QQuickWidget;

class GroupWidget : public PropWidget {
    Q_OBJECT

public:
    explicit GroupWidget(QWidget* parent = nullptr);
    ~GroupWidget() override;

    // The page writes through the QML requests only.
    void applyToObject() override;
    // Holds the group and loads its QML page (unless it shows that page for that group already);
    // then asks the page to fetch its values. A null pointer or another kind of object holds none.
    void setObject(QSharedPointer<InteractiveObject> object) override;
    void retranslate() override;

    QQuickWidget* quickWidget() const { return m_quick; }
    // The offered font names, as the QML page gets them.
    QVariantList fontNames() const { return m_fontNames; }

    // The folder holding "res" (the program's folder); an empty text restores it.
    static void setProgramFolderForTests(const QString& folder);

signals:
    // Forwarded to the QML root's sigQmlLoadPropImp.
    void sigQmlLoadProp();

public slots:
    void slotQmlGetProp(const QString& qmlObjectName, const QString& qmlPropName);
    void slotQmlSetProp(const QString& qmlObjectName, const QString& propStrValue);
    void slotQmlStyling(const QString& shapeName1, const QString& shapeName2, int type);
    void onNotifyLanguage();

private:
    void loadPage(const QString& path, const QString& uuid, const QString& name);
    void unloadPage();
    QVariant propertyValue(const QString& shapeName, const QString& key) const;

    QQuickWidget* m_quick = nullptr;
    QSharedPointer<GroupObject> m_object;
    std::vector<std::shared_ptr<FontEntity>> m_fonts;
    QVariantList m_fontNames;
    QMetaObject::Connection m_loadConnection;
};
