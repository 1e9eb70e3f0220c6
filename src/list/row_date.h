#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "list/listing_lines.h"

namespace morvantic::list {

// The date of a broken-down local time as a row holds it; none when its full year lies beyond
// what an int holds (the host's years count from 1900 in an int of their own).
std::optional<RowDate> rowDateOf(const std::tm& local);

// The row date of a file modified at the time, in local time. None, with the reason a warning
// gives after the file's name, when the host cannot break the time down or its year cannot be
// written ("its date cannot be written"), or when the analysis would count its year in the
// tables of another century (misreadsAsTabulatedYear).
std::optional<RowDate> listedDate(std::time_t modified, std::string& whyLeftOut);

// The row date of a file (or an archive's member) of the size, modified at the time: its
// listedDate. None, with the reason a warning gives after its name, when it can have no row: a
// size of 33,553,920 bytes or more (its K no longer fits the analysis), a size that is not
// known (below zero), or a date that listedDate refuses.
std::optional<RowDate> rowDateOfFile(std::int64_t size, std::time_t modified,
                                     std::string& whyLeftOut);

// The same for a date that the disk stores as a wall-clock time without a zone (FAT), written
// as stored whatever the zone; none stands for a stored date that is out of its fields' ranges.
std::optional<RowDate> rowDateOfFile(std::int64_t size, const std::optional<RowDate>& stored,
                                     std::string& whyLeftOut);

}  // namespace morvantic::list
