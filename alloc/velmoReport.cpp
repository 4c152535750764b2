// The allocation report and the per-identifier usage report, appended to a
// text file for a host.
#include <cstring>
#include <ctime>
#include <iterator>

#include "alloc/vlaRoutines.h"

namespace {

// Formats the allocator's counters and identifier records as text and appends them to a file that
// the host names. Both entry points check that the allocator is configured, open the file, print
// and close it again; they return 1 only when the file cannot be opened. Rows per identifier come
// from one merging walk over the hash buckets, which passes each record to a callback that filters
// and prints it. The code reads the shared state without changing its counters, and it relies on
// the records of a bucket being in name order.
enum class rowForm { usage, errors };

// The NULL record is shown in usage form when the sum of its counts is not 0.
bool nullHasUsage() {
  // The first operand is widened, so the whole sum runs in 64 bits and seven 32-bit values cannot
  // overflow it.
  const vlaIdRecord& r = vla.nullRecord;
  return int64_t{r.calls[kOpMalloc]} + r.calls[kOpCalloc] + r.calls[kOpRealloc] + r.calls[kOpFree] +
             r.bytes[Temporary] + r.bytes[Permanent] + r.bytes[NonStandard] !=
         0;
}
bool hasErrors(const vlaIdRecord& r) {
  return r.overwrites || r.invalidFrees;
}
bool hasBytes(const vlaIdRecord& r) {
  // Held bytes may go negative, so the test is for nonzero and not for above zero.
  return r.bytes[Temporary] || r.bytes[Permanent] || r.bytes[NonStandard];
}

// Visits the NULL record (when shown) and then every record of the 31
// buckets in one ascending order of names, merged bucket by bucket.
template <typename visit>
void forEachRecord(const char* nullName, bool showNull, visit&& row) {
  if (showNull) {
    row(vla.nullRecord, nullName);
  }
  // One read position per bucket. Each round compares the next unread name of every bucket and
  // takes the smallest: with "aa" and "zz" in one bucket and "an" in another, the order is "aa",
  // "an", "zz". A bucket whose names were not ascending would break the order of the whole
  // listing.
  uint32_t next[kIdBuckets] = {};
  for (;;) {
    int best = -1;
    for (int b = 0; b < kIdBuckets; ++b) {
      const vlaIdBucket& bucket = vla.idBuckets[b];
      if (next[b] >= bucket.count) {
        continue;
      }
      if (best < 0 || std::strcmp(bucket.records[next[b]].name,
                                  vla.idBuckets[best].records[next[best]].name) < 0) {
        best = b;
      }
    }
    // No bucket had an unread record, so the walk is complete; an empty table ends here in the
    // first round.
    if (best < 0) {
      return;
    }
    // Only the chosen bucket moves on; the others offer the same name again in the next round.
    const vlaIdRecord& record = vla.idBuckets[best].records[next[best]++];
    row(record, record.name);
  }
}

void writeIdentifierTable(FILE* f, rowForm form) {
  int number = 0;
  const bool showNull = form == rowForm::usage ? nullHasUsage() : hasErrors(vla.nullRecord);
  forEachRecord("NULL", showNull, [&](const vlaIdRecord& r, const char* name) {
    // The NULL record is exempt because showNull has already decided about it. Skipped records
    // return before the counter is raised, so the printed numbers have no gaps.
    if (form == rowForm::errors && !hasErrors(r) && &r != &vla.nullRecord) {
      return;
    }
    ++number;
    // Number, dot, padded name and gap take 4 + 2 + 14 + 2 = 22 columns. A longer name gets its
    // own line, and 22 spaces bring the figures back under their headings.
    if (std::strlen(name) <= 14) {
      std::fprintf(f, "%4d. %-14s  ", number, name);
    } else {
      std::fprintf(f, "%4d. %s\n                      ", number, name);
    }
    if (form == rowForm::usage) {
      std::fprintf(f, "%5d  %5d  %5d  %5d     %6d  %6d  %6d\n", r.calls[kOpMalloc],
                   r.calls[kOpCalloc], r.calls[kOpRealloc], r.calls[kOpFree], r.bytes[Temporary],
                   r.bytes[Permanent], r.bytes[NonStandard]);
    } else {
      std::fprintf(f, "       %5d  %5d\n", r.overwrites, r.invalidFrees);
    }
  });
}

FILE* openReport(const char* path) {
  // Append mode creates a missing file and keeps earlier reports. A null path counts as a failed
  // open. The caller owns the returned stream and must close it.
  FILE* f = path ? std::fopen(path, "a+") : nullptr;
  if (!f) {
    VlaReportError(kErrReportFile, nullptr, kRtnReport, nullptr);
  }
  return f;
}

}  // namespace

int velmo_alloc_report(const char* path) {
  // Before configuration there is nothing to report: the call succeeds without touching the file,
  // so a return of 0 does not prove that a report was written.
  if (!vla.enabled) {
    return 0;
  }
  FILE* f = openReport(path);
  if (!f) {
    return 1;
  }
  const vlaContext& c = vla.context;
  std::fprintf(f, "\f   VELMO Dynamic Memory Allocation Report");
  if (c.title[0] != '\0') {
    std::fprintf(f, " - %s", c.title);
  }
  const time_t now = std::time(nullptr);
  // The text from ctime already ends in a newline, so none is added here.
  std::fprintf(f, "\n       %s", std::ctime(&now));
  std::fprintf(f, "       File: %s\n", path);
  static constexpr const char* kLevelWords[] = {"None\n", "Check\n", "Cross Reference\n"};
  static_assert(std::size(kLevelWords) == DbgLvl_Xref + 1, "one word per debug level");
  std::fprintf(f, "       Debug level: %s", kLevelWords[vla.debugLevel]);

  // The memory-control statistics own the rest of this block; only the
  // count of refused system requests is the allocator's.
  std::fprintf(f, "\nMCS Variables:\n");
  std::fprintf(f, "# Null SysMallocs: %12d\n", vla.nullSystemRequests);

  std::fprintf(f, "\n   Memory Tracking\n");
  std::fprintf(f, "      Maximum amount of Memory %12d\n", vla.memoryLimit);
  std::fprintf(f, "      Total Memory in use      %12d\n", vla.currentTotal);
  // Level 0 books no context totals, call counts or identifier records, so the report ends with
  // the overall figures.
  if (vla.debugLevel == DbgLvl_None) {
    std::fclose(f);
    return 0;
  }

  std::fprintf(f, "\n   Access Summary\n      Routine         # Calls\n");
  std::fprintf(f, "      velmo_malloc     %5d\n", vla.mallocCalls);
  std::fprintf(f, "      velmo_calloc     %5d\n", vla.callocCalls);
  std::fprintf(f, "      velmo_realloc    %5d\n", vla.reallocCalls);
  std::fprintf(f, "      velmo_free       %5d\n", vla.freeCalls);

  // Added in 64 bits and then wrapped to 32, the same way as the current total, so the subtotals
  // stay consistent with it after a long run.
  const int32_t user = VlaWrap(int64_t{c.temporaryBytes} + c.permanentBytes + c.nonStandardBytes);
  const int32_t overhead = VlaWrap(int64_t{c.bufferHeaderBytes} + c.tableBytes);
  std::fprintf(f, "\n   Memory Allocation Summary");
  std::fprintf(f, "\n      User Memory");
  std::fprintf(f, "\n         Temporary:       %9d", c.temporaryBytes);
  std::fprintf(f, "\n         Permanent:       %9d", c.permanentBytes);
  std::fprintf(f, "\n         Non Standard:    %9d", c.nonStandardBytes);
  std::fprintf(f, "\n         Subtotal:                      %9d bytes", user);
  std::fprintf(f, "\n      Overhead");
  std::fprintf(f, "\n         Buffer Headers:  %9d", c.bufferHeaderBytes);
  std::fprintf(f, "\n         Tables:          %9d", c.tableBytes);
  std::fprintf(f, "\n         Subtotal:                      %9d bytes", overhead);
  std::fprintf(f, "\n      -------------------------------------------------");
  std::fprintf(f, "\n      Current Total:                    %9d bytes", vla.currentTotal);
  std::fprintf(f, "\n\n      Maximum Total:                    %9d bytes\n", vla.maximumTotal);

  std::fprintf(f, "\n   Error Summary\n");
  std::fprintf(f, "      Memory Overwrites:  %3d\n", vla.overwriteCount);
  std::fprintf(f, "      Invalid Frees:      %3d\n", vla.invalidFreeCount);

  std::fprintf(f, "\n   Small Allocation Settings\n");
  std::fprintf(f, "      Threshold (bytes):     %4d\n", c.smallThreshold);
  std::fprintf(f, "      Granularity (bytes):   %4d\n", c.granularity);
  std::fprintf(f, "      Slab size (elements):  %4d\n", c.slabElements);
  VlaWriteArenaSummary(f);

  if (vla.debugLevel == DbgLvl_Xref) {
    std::fprintf(f, "\n   Memory Usage by Identifier\n\n");
    std::fprintf(f, "      Identifier             Routine Usage");
    std::fprintf(f, "                 Memory Usage\n");
    std::fprintf(f, "                      malloc calloc reallc   free");
    std::fprintf(f, "      Temp    Perm Non Std\n");
    writeIdentifierTable(f, rowForm::usage);
    if (int64_t{vla.overwriteCount} + vla.invalidFreeCount != 0) {
      std::fprintf(f, "\n   Error Summary by Identifier\n\n");
      std::fprintf(f, "      Identifier                  Errors   \n");
      std::fprintf(f, "                            overwrite  free \n");
      writeIdentifierTable(f, rowForm::errors);
    }
  }
  std::fclose(f);
  // A null argument flushes every open output stream, so listing rows still buffered on standard
  // output are written out too.
  std::fflush(nullptr);
  return 0;
}

int velmo_alloc_usage_report(const char* path) {
  // Records per identifier are kept only at level 2; at other levels the call succeeds and leaves
  // the file alone.
  if (!vla.enabled || vla.debugLevel != DbgLvl_Xref) {
    return 0;
  }
  FILE* f = openReport(path);
  if (!f) {
    return 1;
  }
  std::fprintf(f, "\f Usage of Memory by Identifier\n\n");
  std::fprintf(f, " Temp     Perm     NonStd");
  std::fprintf(f, "   Identifier\n");
  forEachRecord("NULL", nullHasUsage(), [&](const vlaIdRecord& r, const char* name) {
    // The NULL record is shown by its sum of calls and bytes, not by bytes alone: one request and
    // one release with nothing held sum to 2 and give a row of three zeros. Other records need
    // held bytes.
    if (&r != &vla.nullRecord && !hasBytes(r)) {
      return;
    }
    std::fprintf(f, "%8d %8d %8d  ", r.bytes[Temporary], r.bytes[Permanent], r.bytes[NonStandard]);
    std::fprintf(f, "%s\n", name);
  });
  if (int64_t{vla.overwriteCount} + vla.invalidFreeCount != 0) {
    std::fprintf(f, "\n   Error Summary by Identifier\n\n");
    std::fprintf(f, "overwrite     free         ");
    std::fprintf(f, "      Identifier\n");
    forEachRecord("NULL", hasErrors(vla.nullRecord), [&](const vlaIdRecord& r, const char* name) {
      if (&r != &vla.nullRecord && !hasErrors(r)) {
        return;
      }
      std::fprintf(f, "%8d %8d           ", r.overwrites, r.invalidFrees);
      std::fprintf(f, "%s\n", name);
    });
  }
  std::fclose(f);
  std::fflush(nullptr);
  return 0;
}
