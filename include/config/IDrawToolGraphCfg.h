// IMxKLineDrawToolGraph: slot 18, the user's saved drawing-tool graphs ("//GraphData" of the
// K-line documents).
#pragma once

#include "config/ICfgBase.h"

#include <string>
#include <vector>

class IMxKLineDrawToolGraph : public INotify {
public:
    // slot 2: appends every graph with a kind name; the size of names.
    virtual int GetGraphs(std::vector<std::string>& names, std::vector<std::string>& selfNames,
                          std::vector<std::string>& ids) = 0;
    // slot 3: appends the named parameters of the first graph with the id; their number.
    virtual int GetGraphParams(const std::string& graphId, std::vector<std::string>& names,
                               std::vector<std::string>& values) = 0;
    // slot 4: adds a graph to the user overlay and saves it; 1, 0 without an overlay root.
    virtual int AddGraph(const std::string& name, const std::string& selfName,
                         const std::string& graphId, std::vector<std::string> paramNames,
                         std::vector<std::string> paramValues) = 0;
    virtual int ClearGraphs() = 0; // slot 5: 0
    struct Graph {
        std::string name, selfName, graphId;
        std::vector<std::string> paramNames, paramValues;
    };
    // slot 6: replaces every graph of the user overlay with these and saves once (the file is
    // replaced whole); 1, 0 when nothing could be written.
    virtual int ReplaceGraphs(const std::vector<Graph>& graphs) = 0;

protected:
    ~IMxKLineDrawToolGraph() = default;
};
