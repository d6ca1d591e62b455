# Global parameters only: every keyword given, so nothing is asked.
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.02
D_MAX 0.1
K_V 1
K_G 1
K_P 1
G_V 0.4
G_G 0.3
G_P 0.3
G_1 0.5
G_2 0.5
INT_MIN 0.5
A_THRES 0.05
B_THRES 0.05
A_EVAL 0.1
MIN_NORM 0.0
OUTPUT_FORMAT E
T_MIN/T_MAX x x
a_0/b_0 0.05 0.5
a_sigma/b_sigma 0 0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.1
ISONAME_1-2/11-12 n n
B_DELTA_END 0
FONT_SMALL small
FONT_LARGE medium
DES_MOD Sled model
DES_GLO Basis of the evaluation
WF_NORM y
END GLOBAL_PARAMETERS
