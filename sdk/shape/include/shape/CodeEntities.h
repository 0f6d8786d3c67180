#pragma once

// One-dimensional bar codes and two-dimensional codes, encoded with zint (and our fixed-set
// Code 128 encoder). Local geometry is centred on (0, 0); the human-readable text is a group of
// its own (tag 8) under the code.

#include "param/ShapeRecords.h"
#include "shape/BarcodeProperty.h"
#include "shape/CodeFlags.h"
#include "shape/TextEntity.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What bar codes and 2-D codes share: type, size, inversion and the human-readable text.
class CodeEntity : public ReadableEntity {
public:
    barcodeType getCodeType() const { return m_codeType; }
    void changeCodeType(barcodeType type);
    double getHeight() const { return m_height; }
    SdkError changeHeight(double height); // > 0
    double getModuleWidth() const { return m_moduleWidth; }
    SdkError changeModuleWidth(double width); // > 0
    bool getReverse() const { return m_reverse; }
    void changeReverse(bool reverse);

    // The human-readable text: style (one record; every index addresses it), own fill, pen,
    // offset from its place under the code, and the custom text ("#" next character, "?" skip
    // one, "%" the check digit, "/" line break, anything else as written).
    const TextParam& getTextParam(int index = 0) const;
    void changeTextParam(const TextParam& param, int index = 0);
    const FillParam& getTextFillParam() const { return m_textFill; }
    void changeTextFillParam(const FillParam& fill);
    uint8_t getTextPenNo() const { return m_textPen; }
    void changeTextPenNo(uint8_t pen);
    PointF2d getTextOffset() const { return m_textOffset; }
    SdkError changeTextOffset(PointF2d offset);
    const std::wstring& getTextMask() const { return m_textMask; }
    void changeTextMask(const std::wstring& mask);

    // Closed bars or modules, and outline-font text, can be hatched.
    bool supportFill() const override { return true; }

    // The text printed with the code for the current content (empty when the text is off).
    std::wstring humanReadableText() const;

protected:
    CodeEntity(ShapeType type, const std::string& name, const std::wstring& content, barcodeType codeType,
               double height, double moduleWidth);
    CodeEntity(const CodeEntity& other) = default;

    virtual bool textEnabled() const = 0;
    virtual bool textMaskEnabled() const = 0;
    // The text the symbol itself prints (check digits included), from the last encoding.
    virtual std::wstring symbolText() const = 0;

    // Lays the human-readable text under `codeBounds` and appends it as a group of tag 8.
    SdkError appendText(const Rect2dConcept& codeBounds, MultiPathsConcept& out) const;

    void copyContent(const ShapeEntity& other) override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

    // The symbol's own text of the last build (set by buildLocalPath).
    mutable std::wstring m_lastSymbolText;

private:
    barcodeType m_codeType;
    double m_height;
    double m_moduleWidth;
    bool m_reverse = false;
    TextParam m_text;
    FillParam m_textFill;
    uint8_t m_textPen = 0;
    PointF2d m_textOffset;
    std::wstring m_textMask;
};

// A one-dimensional (or stacked, or postal) bar code. Bars are closed rectangles ModuleWidth per
// module and Height tall; Reverse marks the spaces of the box that the margins extend. A content
// the symbology cannot hold gives kErrContentNotSupported, kErrIllegalLength or
// kErrIllegalChecksum; a type outside the list kErrNotSupported.
class BarCodeEntity : public CodeEntity {
public:
    explicit BarCodeEntity(const std::string& name = std::string(), const std::wstring& content = std::wstring());
    BarCodeEntity(const BarCodeEntity& other) = default;
    BarCodeEntity& operator=(const BarCodeEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    // The 1-D types zint draws, and 150 to 154.
    static std::vector<BarcodeProperty> supportTypeList();

    BarCodeFlags getFlags() const { return m_flags; }
    void changeFlags(BarCodeFlags flags);
    bool getEnableText() const { return m_flags.bit(BarCodeFlag::TextShown); }
    void changeEnableText(bool on);
    bool getEnableTextMask() const { return m_flags.bit(BarCodeFlag::TextMask); }
    void changeEnableTextMask(bool on);
    bool getEnableTextStandaloneFill() const { return m_flags.bit(BarCodeFlag::TextStandaloneFill); }
    void changeEnableTextStandaloneFill(bool on);
    bool getEnableCheckDigit() const { return m_flags.bit(BarCodeFlag::CheckDigit); }
    void changeCheckDigit(bool on);

    // Quiet zones (mm): top, bottom, left, right.
    const std::array<double, 4>& getMargin() const { return m_margin; }
    SdkError changeMargin(const std::array<double, 4>& margin); // each >= 0
    SdkError changeMargin(const double margin[4]);

protected:
    bool textEnabled() const override { return getEnableText(); }
    bool textMaskEnabled() const override { return getEnableTextMask(); }
    std::wstring symbolText() const override { return m_lastSymbolText; }

    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    BarCodeFlags m_flags;
    std::array<double, 4> m_margin {};
};

// A two-dimensional code (QR, Data Matrix, Aztec, PDF417 ...), drawn module by module in the way
// Mode says. Options that the type does not have are ignored; a value outside the type's list
// gives kErrIllegalParam; content the symbol cannot hold the errors of the bar code.
class QRcodeEntity : public CodeEntity {
public:
    explicit QRcodeEntity(const std::string& name = std::string(), const std::wstring& content = std::wstring());
    QRcodeEntity(const QRcodeEntity& other) = default;
    QRcodeEntity& operator=(const QRcodeEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    // The 2-D types zint draws.
    static std::vector<BarcodeProperty> supportTypeList();

    QRcodeMode getMode() const { return m_d.mode; }
    SdkError changeMode(int mode); // 0 .. 8
    uint8_t getRatio() const { return m_d.ratio; }
    SdkError changeRatio(uint8_t ratio); // 1 .. 100
    uint8_t getDeleteInnerBlock() const { return m_d.deleteInnerBlock; }
    void changeDeleteInnerBlock(uint8_t blocks);
    double getAccelerateDistence() const { return m_d.accelerateDistance; }
    SdkError changeAccelerateDistence(double distance); // >= 0
    bool getModuleFixDirection() const { return m_d.moduleFixDirection; }
    void changeModuleFixDirection(bool on);
    bool getDualDirection() const { return m_d.dualDirection; }
    void changeDualDirection(bool on);
    uint8_t getMultiplierX() const { return m_d.multiplierX; }
    SdkError changeMultiplierX(uint8_t m); // >= 1
    uint8_t getMultiplierY() const { return m_d.multiplierY; }
    SdkError changeMultiplierY(uint8_t m); // >= 1
    bool isGS1() const { return m_d.gs1; }
    void setGS1(bool on);
    bool isGSSepar() const { return m_d.gsSeparator; }
    void setGSSepar(bool on);
    bool isGSBrackets() const { return m_d.gsBrackets; }
    void setGSBrackets(bool on);
    uint16_t getCodePage() const { return m_d.codePage; }
    void changeCodePage(uint16_t codePage);
    int16_t getMatrixSize() const { return m_d.matrixSize; }
    void changeMatrixSize(int16_t size);
    int8_t getEccLevel() const { return m_d.eccLevel; }
    void changeEccLevel(int8_t level);
    uint8_t getRows() const { return m_d.rows; }
    void changeRows(uint8_t rows);
    uint16_t getDataMask() const { return m_d.dataMask; }
    void changeDataMask(uint16_t mask);

    QRcodeFlags getFlags() const { return m_flags; }
    void changeFlags(QRcodeFlags flags);
    bool getEnableText() const { return m_flags.bit(QRcodeFlag::TextShown); }
    void changeEnableText(bool on);
    bool getEnableTextMask() const { return m_flags.bit(QRcodeFlag::TextMask); }
    void changeEnableTextMask(bool on);
    bool getEnableTextStandaloneFill() const { return m_flags.bit(QRcodeFlag::TextStandaloneFill); }
    void changeEnableTextStandaloneFill(bool on);

protected:
    bool textEnabled() const override { return getEnableText(); }
    bool textMaskEnabled() const override { return getEnableTextMask(); }
    std::wstring symbolText() const override { return m_lastSymbolText; }

    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        QRcodeMode mode = kQrModeFill;
        uint8_t ratio = 100;
        uint8_t deleteInnerBlock = 0;
        double accelerateDistance = 0.0;
        bool moduleFixDirection = true;
        bool dualDirection = true;
        uint8_t multiplierX = 1;
        uint8_t multiplierY = 1;
        bool gs1 = false;
        bool gsSeparator = false;
        bool gsBrackets = false;
        uint16_t codePage = 65001;
        int16_t matrixSize = 0;
        int8_t eccLevel = 0;
        uint8_t rows = 0;
        uint16_t dataMask = 0;
        bool operator==(const Data& o) const;
    } m_d;
    QRcodeFlags m_flags;
};
