// The measured-value file of the field correction: any text is read for any grid or refused, and
// never gives more points than the table has rows. Byte 0 chooses the grid size (0..9) and the
// signs of the set values; the rest is the file.
#include "FuzzSupport.h"

#include "panels/device/MeasureReceiver.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int grid = data[0] % 10;
    QVector<SetPointTexts> setValues;
    for (int i = 0; i < grid * grid; ++i) {
        // An empty cell now and then, and every quadrant.
        const bool empty = (data[0] & 0x80) && i % 3 == 0;
        setValues.append({empty ? QString() : QString::number(i % 2 ? -i : i), QString::number(i % 4 < 2 ? i : -i)});
    }
    const QString path = quorix::fuzz::writeInput(QStringLiteral("measured.txt"), data + 1, size - 1);
    const MeasureReceiver::FileRead read = MeasureReceiver::readFile(path, grid, setValues);
    if (read.points.size() > setValues.size())
        std::abort();
    return 0;
}
