# Global parameters only: a run without loadcases.
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.01
D_MAX 0.12
K_V 2
K_G 1
K_P 1
G_V 2
G_G 1
G_P 1
G_1 1
G_2 1
INT_MIN 0.8
A_THRES 0.03
B_THRES 0.75
A_EVAL 0.1
MIN_NORM 0.05
OUTPUT_FORMAT hypergraph
T_MIN/T_MAX x x
a_0/b_0 0.05 0.5
a_sigma/b_sigma 1.0 2.0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.2
ISONAME_1-2/11-12 no no
B_DELTA_END 0.05
FONT_SMALL 10pt
FONT_LARGE 14pt
DES_MOD Model v1 ; first model
DES_GLO Sled tests
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS
