#pragma once

// Shapes with readable content: the common bases of texts and codes, and the text shape.

#include "param/ShapeRecords.h"
#include "shape/DataSourceResolver.h"
#include "shape/ShapeEntity.h"
#include "shape/ShapeList.h"
#include "shape/TextRecords.h"

#include <string>
#include <vector>

// A shape whose content is a text that may come from variable-data sources. The document that
// holds it installs itself as the resolver of the source ids (DataSourceReader).
class VeriableEntity : public RealEntity, public DataSourceReader {
public:
    // The stored (typed) content; every index addresses the one content of the shape.
    std::wstring getContent(int index = 0) const override;
    SdkError changeContent(const std::wstring& content, int index = 0) override;

    bool getEnableDataSource() const { return m_enableDataSource; }
    void changeEnableDataSource(bool enable);
    bool supportDataSource() const { return true; }
    // Data sources enabled and at least one source id.
    bool hasVariableContent() const { return m_enableDataSource && !getDataSources().empty(); }

    // The content shown and marked: with variable content and a resolver, the concatenated values
    // of the sources; otherwise the stored content.
    std::wstring getShowContent() const;
    // Data sources' values change between marks without an edit.
    bool stampsFollowEdits() const override { return !hasVariableContent(); }

protected:
    using RealEntity::RealEntity;
    VeriableEntity(ShapeType type, const std::string& name, const std::wstring& content);
    VeriableEntity(const VeriableEntity& other);

    void copyContent(const ShapeEntity& other) override;
    uint64_t localStamp() const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    std::wstring m_content;
    bool m_enableDataSource = false;
};

// A readable shape with line layout, path layout and output-to-file settings.
class ReadableEntity : public VeriableEntity {
public:
    const TextContentParam& getTextContentParam() const { return m_contentParam; }
    void changeTextContentParam(const TextContentParam& param);
    const PathTextParam& getPathTextParam() const { return m_pathParam; }
    void changePathTextParam(const PathTextParam& param);
    const DataRecordParam& getDataRecordParam() const { return m_dataRecord; }
    void changeDataRecordParam(const DataRecordParam& param);

protected:
    using VeriableEntity::VeriableEntity;
    ReadableEntity(const ReadableEntity& other) = default;

    void copyContent(const ShapeEntity& other) override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    TextContentParam m_contentParam;
    PathTextParam m_pathParam;
    DataRecordParam m_dataRecord;
};

// A text: its content laid out in its font as outlines in millimetres (font size = em height).
// The first line's baseline lies on the local x axis; the alignment decides where x = 0 is.
// Empty content gives an empty path; no font at all gives kErrNotLoaded.
class TextEntity : public ReadableEntity {
public:
    explicit TextEntity(const std::string& name = std::string(), const std::wstring& content = std::wstring());
    TextEntity(const TextEntity& other) = default;
    TextEntity& operator=(const TextEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    // Outline fonts give closed outlines; single-line fonts give strokes, which cannot be filled.
    bool supportFill() const override;

    // A text holds one style record; every index addresses it.
    const TextParam& getTextParam(int index = 0) const;
    void changeTextParam(const TextParam& param, int index = 0);

    FontPtr getFont(int index = 0) const { return getTextParam(index).getFont(); }
    void changeFont(FontPtr font, int index = 0);
    float getFontSize(int index = 0) const { return getTextParam(index).getFontSize(); }
    SdkError changeFontSize(float size, int index = 0);
    bool getBold(int index = 0) const { return getTextParam(index).getBold(); }
    void changeBold(bool bold, int index = 0);
    double getCharWidthFactor(int index = 0) const { return getTextParam(index).getCharWidthFactor(); }
    SdkError changeCharWidthFactor(double factor, int index = 0);
    double getCharSpace(int index = 0) const { return getTextParam(index).getCharSpace(); }
    SdkError changeCharSpace(double space, int index = 0);

    // With FixedSize the laid-out text is scaled into FixedSizeX x FixedSizeY (a size <= 0 keeps
    // that direction's scale equal to the other's).
    bool getFixedSize() const { return getTextContentParam().getFixedSize(); }
    void changeFixedSize(bool fixed);
    double getFixedSizeX() const { return m_fixedSizeX; }
    SdkError changeFixedSizeX(double width);
    double getFixedSizeY() const { return m_fixedSizeY; }
    SdkError changeFixedSizeY(double height);

    // The angle in degrees that the text covers on its arc: the fixed angle when the span is fixed,
    // else the widest line's advance over its radius. 0 when the text is not on an arc, is empty
    // or cannot be laid out.
    double getArcSpan() const;

    // One text per character that has an outline (spaces give none), each standing exactly where
    // the character stands in this text: same font and style, its own content, left-aligned at
    // the character's place through its matrix. Empty when the text cannot be laid out.
    ShapeList splitCharacters() const;

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    TextParam m_text;
    double m_fixedSizeX = 0.0;
    double m_fixedSizeY = 0.0;
};
