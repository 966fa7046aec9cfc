// karvo-playtest --report: how much timing slack each stage's solution
// leaves a person, and how fair its start is.
#pragma once
#include <string>
#include <vector>

// Prints the table for the stages; false when a solution is missing or fails.
bool printStageReport(const std::vector<int> &stages, const std::string &solutionsDir);
// The keys of a stageNN.dmo file; false when it is not one.
struct FrameKeys;
bool readDemoPlan(const std::string &path, std::vector<FrameKeys> &frames);
