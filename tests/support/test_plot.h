// A Plot record built from columns of numbers for tests: fields held as
// linked Data arrays with their counts, minima and maxima, a plot list, and
// the scale and zoom store, all released again when the test ends.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "malloc_scale_and_stuff.h"
#include "records.h"

class TestPlot {
public:
    // fields: the values of each field; plots: the (x field, y field) pairs.
    TestPlot(std::vector<std::vector<double>> fields, std::vector<std::pair<int, int>> plots,
             int flags = 0)
        : values_(std::move(fields))
    {
        const size_t dim = values_.size();
        records_.resize(dim);
        num_points_.resize(dim);
        min_.resize(dim);
        max_.resize(dim);
        data_.resize(dim);
        for (size_t f = 0; f < dim; f++) {
            auto &r = records_[f];
            const auto &v = values_[f];
            r.resize(v.size());
            for (size_t j = 0; j < v.size(); j++)
                r[j] = Data{j ? &r[j - 1] : nullptr, v[j], j + 1 < v.size() ? &r[j + 1] : nullptr};
            num_points_[f] = v.size();
            min_[f] = *std::min_element(v.begin(), v.end());
            max_[f] = *std::max_element(v.begin(), v.end());
            data_[f] = r.data();
        }
        for (auto [x, y] : plots)
            pairs_.push_back({x, y});
        for (auto &p : pairs_)
            list_.push_back(p.data());
        plot_opt_.assign(plots.size(), 0);

        p = Plot{};
        p.flags = flags;
        p.dim = static_cast<int>(dim);
        p.num_points = num_points_.data();
        p.max = max_.data();
        p.min = min_.data();
        p.data = data_.data();
        p.num_plots = static_cast<int>(plots.size());
        p.plot_opt = plot_opt_.data();
        p.list = list_.data();
        malloc_scale_and_stuff(&p);
    }
    ~TestPlot()
    {
        for (int L = 0; L < p.num_zoom; L++) {
            std::free(p.start[L]);
            std::free(p.end[L]);
        }
        std::free(p.start);
        std::free(p.end);
        std::free(p.scale);
        std::free(p.shift);
        std::free(p.z_scale);
        std::free(p.z_shift);
    }
    TestPlot(const TestPlot &) = delete;
    TestPlot &operator=(const TestPlot &) = delete;

    // The record j of field f.
    Data *record(int f, size_t j) { return &records_[f][j]; }

    // Window coordinates of a data pair of plot i at the current zoom level.
    double X(int i, double x) const
    {
        const int L = p.zoom_level;
        return p.z_scale[L][0] * (p.scale[i][0] * x + p.shift[i][0]) + p.z_shift[L][0];
    }
    double Y(int i, double y) const
    {
        const int L = p.zoom_level;
        return p.z_scale[L][1] * (p.scale[i][1] * y + p.shift[i][1]) + p.z_shift[L][1];
    }

    Plot p;

private:
    std::vector<std::vector<double>> values_;
    std::vector<std::vector<Data>> records_;
    std::vector<unsigned long> num_points_;
    std::vector<double> min_, max_;
    std::vector<Data *> data_;
    std::vector<std::vector<int>> pairs_;
    std::vector<int *> list_;
    std::vector<int> plot_opt_;
};
