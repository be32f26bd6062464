// IPTC records (record, dataset, data) as JPEG files carry them in APP13
// (plain, or inside a Photoshop image resource block) and TIFF files in
// tag 33723. The parameters keep the raw record bytes; this list reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ox {

class TOXIPTCInfoList {
 public:
  struct Item {
    uint8_t Record = 0;
    uint8_t DataSet = 0;
    std::vector<uint8_t> Data;
  };

  void Clear() { fItems.clear(); }
  int32_t Count() const { return int32_t(fItems.size()); }
  const Item& Items(int32_t i) const { return fItems.at(size_t(i)); }
  void Add(uint8_t Record, uint8_t DataSet, const uint8_t* Data, size_t Length) {
    fItems.push_back(Item{Record, DataSet, std::vector<uint8_t>(Data, Data + Length)});
  }

  // Reads the records of a buffer: plain IPTC data, or a Photoshop image
  // resource block ("Photoshop 3.0"), whose IPTC resource (8BIM 0x0404) is
  // used. Clears the list first; answers whether a record was found.
  // Never reads outside Buffer[0, Length).
  bool LoadFromStandardBuffer(const uint8_t* Buffer, size_t Length);

  // The bytes of the records read by the last load: [RecordsBegin,
  // RecordsEnd) of its buffer (empty when none was read).
  size_t RecordsBegin() const { return fBegin; }
  size_t RecordsEnd() const { return fEnd; }

  // Set by an edit through the list's users; cleared when loaded.
  bool UserChanged = false;

 private:
  std::vector<Item> fItems;
  size_t fBegin = 0, fEnd = 0;
};

}  // namespace ox
